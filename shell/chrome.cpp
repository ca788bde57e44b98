/*
 * Answers presses on the main window's close, minimise and rights labels. Closing follows a fixed
 * order: the outside player's processes end first, then the browser profile is closed, then the
 * program ends.
 */
#include "shell/chrome.h"

#include "runtime/runtime_settings.h"
#include "shell/process_end.h"
#include "shell/program_exit.h"
#include "ui/browser_profile.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/window_loader.h"

using namespace Qt::StringLiterals;

void EndPlayerProcesses()
{
    EndProcessesNamed(u"QvodPlayer.exe"_s);
    EndProcessesNamed(u"QvodTerminal.exe"_s);
}

QString RightsStatement()
{
    return u"Tessik 只是浏览网络视频网站的工具，本身不存储、不上传任何影片。"
           u"程序中显示的影片、图片和文字均来自第三方网站，其版权归各自的权利人所有。"
           u"如有权利人认为相关内容侵犯了其合法权益，请与我们联系，我们将尽快处理。\n\n联系方式："_s
        + CurrentRuntimeSettings().contactAddress;
}

void OnCloseLabelMouseDown()
{
    EndPlayerProcesses();
    // The usual way out: what the site stored (a sign-in) has to reach the disk first.
    CloseBrowserProfile();
    EndProgram();
}

void OnMinimizeLabelMouseDown()
{
    // Without a main window nothing happens. The flag is added to the present state, so a
    // maximised window is still maximised when restored.
    if (Form* window = MainWindow())
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void OnCopyrightLabelMouseDown() { ShowMessage(RightsStatement(), u"版权申明"_s); }
