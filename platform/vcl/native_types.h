// What the widget set's objects hold of the system beneath them. The backend
// is chosen when the program is built: USER32 on Windows, Qt elsewhere; the
// forms see only these names.
#pragma once

#ifdef _WIN32
struct HWND__;
class TWin32Toolkit;
class TWin32Timer;
using TNativeHandle = HWND__*;  // an HWND
using TNativeToolkit = TWin32Toolkit;
using TNativeTimer = TWin32Timer;
#else
class QApplication;
class QTimer;
class QWidget;
using TNativeHandle = QWidget*;
using TNativeToolkit = QApplication;
using TNativeTimer = QTimer;
#endif
