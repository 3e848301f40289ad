// The command line on Qt: the application's arguments, the toolkit's own
// options (-platform, -style …) already taken out.
#include <QCoreApplication>
#include <QStringList>

#include "platform/cmdline.h"
#include "tests/support/layer_test.h"

namespace
{
std::optional<std::vector<std::string>> g_override;
}

namespace platform
{

std::vector<std::string> CommandLineArguments()
{
    if (g_override)
        return *g_override;
    std::vector<std::string> args;
    if (!QCoreApplication::instance())
        return args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(all[i].toStdString());
    return args;
}

void test::SetCommandLineOverride(std::optional<std::vector<std::string>> args)
{
    g_override = std::move(args);
}

} // namespace platform
