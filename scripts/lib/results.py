#!/usr/bin/env python3
"""Adds up the results of a test run and says what failed.

  results.py JUNIT RESULTS-DIR LOG [JUNIT RESULTS-DIR LOG]...

Each triple is one ctest run: its JUnit file, the folder where its test executables wrote their
GoogleTest XML (RESULTS-DIR/TEST.xml) and the log that holds its output. A test executable's XML
counts its cases; a test that wrote none (a fuzz run, a script) counts once; a test that failed
after its XML was written (a crash at exit, a leak report) counts as one more failure; a ctest run
that left no JUnit file counts as one failure. Prints every failed test with its failed cases and
its log, then one line "N passed, N failed"; exits non-zero on any failure.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree


def read_xml(path):
    try:
        return ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError):
        return None


def failed_cases(suites):
    for case in suites.iter("testcase"):
        failure = case.find("failure")
        if failure is None:
            failure = case.find("error")
        if failure is not None:
            message = (failure.get("message") or failure.text or "").strip().splitlines()
            yield "%s.%s%s" % (case.get("classname"), case.get("name"), ": " + message[0] if message else "")


def main(arguments):
    passed = failed = 0
    reports = []
    for junit, results, log in zip(arguments[0::3], arguments[1::3], arguments[2::3]):
        run = read_xml(junit)
        if run is None:
            failed += 1
            reports.append("no results from the run whose log is %s" % log)
            continue
        for test in run.iter("testcase"):
            name, status = test.get("name"), test.get("status")
            if status == "disabled":
                continue
            suites = read_xml(os.path.join(results, name + ".xml"))
            if suites is None:
                if status == "run":
                    passed += 1
                else:
                    failed += 1
                    reports.append("%s (%s; its output: %s)" % (name, status, log))
                continue
            tests = int(suites.get("tests", 0))
            failures = int(suites.get("failures", 0)) + int(suites.get("errors", 0))
            passed += tests - failures
            failed += failures
            if status != "run" and failures == 0:
                failed += 1
            if status != "run" or failures:
                cases = list(failed_cases(suites))
                reports.append("%s (%s; its output: %s)%s" % (
                    name, "%d failed" % failures if failures else "failed after its cases passed", log,
                    "".join("\n    " + case for case in cases)))
    if reports:
        print("failed:")
        for report in reports:
            print("  " + report)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
