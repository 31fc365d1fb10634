#include "program.h"
#include "frmIntro.h"
#include "modMain.h"
#include "platform.h"
#include "toolkit.h"
#include "workfolder.h"

#include <QApplication>
#include <QIcon>

namespace screens {

int run(const std::function<void()>& eventLoop)
{
    QApplication::setWindowIcon(QIcon(kProgramIcon));
    try {
        modMain::EnterInstalledWorkFolder();
        modMain::Main([&] {
            frmIntro.load();
            eventLoop();
        });
    } catch (const modMain::EngineError& error) {
        toolkit::msgBox(QString::fromStdString(error.what()), toolkit::kCritical, kProgramTitle);
        return 1;
    }
    return 0;
}

void showEngineError(const modMain::EngineError& error)
{
    toolkit::msgBox(QString::fromStdString(error.what()), toolkit::kExclamation, kProgramTitle);
}

QString gecosFullName(const char* gecos)
{
    if (!gecos)
        return QString();
    return QString::fromLocal8Bit(gecos).section(QLatin1Char(','), 0, 0).trimmed();
}

QString accountFullName()
{
    const auto comment = modMain::platform::AccountComment();
    return comment ? gecosFullName(comment->c_str()) : QString();
}

} // namespace screens
