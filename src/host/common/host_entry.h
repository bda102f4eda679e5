#pragma once

#include "headless/launch_options.h"

#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>

namespace zd::host {

// What both programs do first: name the application for its folders and
// read the options of this start.
void describeApplication();
void printText(FILE* to, const QString& text);
// Runs the headless mode in the application that exists and returns its
// exit status.
int runHeadlessUntilDone(LaunchOptions options);

// What a host does of its own for each kind of start.
struct HostEntry {
  // Without a window: makes the application and runs the headless mode.
  std::function<int(int argc, char** argv, LaunchOptions options)> headless;
  // With the window, once the GUI application exists; `arguments` are the
  // launch arguments without the program.
  std::function<int(QGuiApplication& app, const QStringList& arguments)> window;
};

// The program: reads the options (help, the version and a wrong option are
// answered without running), then starts headless or with the window.
int runHost(int argc, char** argv, const HostEntry& entry);

}  // namespace zd::host
