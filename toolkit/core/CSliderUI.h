// The slider (declared with the progress bar it derives from).
#pragma once

#include "CProgressUI.h"
