#include "platform/regional.h"
#include "tests/support/layer_test.h"

namespace {

// The cached mark; '\0' = not read yet.
char g_decimalMark = '\0';

} // namespace

namespace platform {

char DecimalMark()
{
    if (g_decimalMark == '\0') {
        // Room for one byte: a mark of more than one byte arrives empty, and an
        // empty setting, like a missing one, means ",".
        char setting[2] = {};
        GetProfileStringA("intl", "sDecimal", ",", setting, sizeof setting);
        g_decimalMark = setting[0] != '\0' ? setting[0] : ',';
    }
    return g_decimalMark;
}

namespace test {
void ResetDecimalMarkCache() { g_decimalMark = '\0'; }
} // namespace test

} // namespace platform
