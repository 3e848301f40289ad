#pragma once
// Runs a test program under a German C library locale (where atof("12.5")
// is 12), so the number code proves it does not depend on it.

#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/layer_test.h"

class GermanLocale : public ::testing::Environment
{
public:
    void SetUp() override
    {
#ifdef _WIN32
        // Windows' C runtime knows the locale by this name only.
        ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr) << "no German C runtime locale";
#else
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "locale de_DE.UTF-8 missing; generate it with: "
               "sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen && locale-gen";
#endif
        platform::test::ResetDecimalMarkCache();
    }
};

// gtest takes ownership of the environment.
inline auto* const kGermanLocale = ::testing::AddGlobalTestEnvironment(new GermanLocale);
