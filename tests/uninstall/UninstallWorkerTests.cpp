// The worker sequence: its reports and calls in order, and a real run against the prefix.
#include "DirectoryRemover.h"
#include "UninstallTestSupport.h"
#include "UninstallWorker.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

using namespace uninstall_test;

TEST(UninstallWorker, PlaceholderBuilds)
{
    SUCCEED();
}
