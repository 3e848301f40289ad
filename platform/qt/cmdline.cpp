// The command line on Qt: the application's arguments, the toolkit's own
// options (-platform, -style …) already taken out.
#include <QCoreApplication>
#include <QStringList>

#include "platform/cmdline.h"

namespace platform
{

std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> args;
    if (!QCoreApplication::instance())
        return args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(all[i].toStdString());
    return args;
}

} // namespace platform
