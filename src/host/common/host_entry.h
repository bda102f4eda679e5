#pragma once

#include "headless/launch_options.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <optional>

namespace zd::host {

// What both programs do first: name the application for its folders and
// read the options of this start.
void describeApplication();
void printText(FILE* to, const QString& text);
LaunchOptions launchOptions(int argc, char** argv);
// Help, the version and a wrong option are answered without running: the
// exit status then.
std::optional<int> answerWithoutRunning(const LaunchOptions& options);
// Runs the headless mode in the application that exists and returns its
// exit status.
int runHeadlessUntilDone(LaunchOptions options);

}  // namespace zd::host
