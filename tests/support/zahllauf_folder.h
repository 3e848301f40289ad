#pragma once
// A folder of invoices for `skonto zahllauf`, with data and settings folders
// of its own (the command finds them through XDG_DATA_HOME and
// XDG_CONFIG_HOME), and the run over it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/skonto_run.h"
#include "support/temp_dir.h"

namespace zahllauf
{

inline std::string ReadText(const std::string& path)
{
    const Bytes b = ReadAll(path);
    return std::string(b.begin(), b.end());
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline const char* kHeader =
    "Rechnungsnummer;Lieferant;USt-IdNr;Rechnungsdatum;Betrag;Skonto %;Skontotage;Zahlungsziel;"
    "IBAN;BIC\n";

// A folder of invoices, and a data folder of its own for the journal (the
// command finds it through XDG_DATA_HOME).
class InvoiceFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(m_dir.Path("rechnungen"));
        ::setenv("XDG_DATA_HOME", m_dir.Path("daten").c_str(), 1);
        // The window's settings, which the command reads as its defaults.
        ::setenv("XDG_CONFIG_HOME", m_dir.Path("einstellungen").c_str(), 1);
        // E = Thursday 26 March 2026, N = Thursday 2 April 2026.
        WriteText(Folder() + "/liste.csv",
                  std::string(kHeader) +
                      "RE-2026-0815;Müller Bürobedarf GmbH;DE123456789;16.03.2026;2.594,20;2;14;30;"
                      "DE89 3704 0044 0532 0130 00;COBADEFFXXX\n"
                      "GS-17;Müller Bürobedarf GmbH;DE123456789;18.03.2026;-119,00;;;;DE89370400440532013000;\n"
                      "4711;Schmidt & Söhne KG;;20.03.2026;1.190,00;3;10;30;DE02120300000000202051;\n"
                      "A-99;Neumann AG;;01.03.2026;500,00;;;14;;\n"
                      "L-1;Later GmbH;;20.03.2026;800,00;2;25;60;DE75512108001245126199;\n");
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }

    std::string Folder() const { return m_dir.Path("rechnungen"); }
    std::string Journal() const { return m_dir.Path("daten") + "/zalvimo/zahllaeufe.csv"; }
    std::string Path(const std::string& name) const { return m_dir.Path(name); }

    Outcome Run(std::vector<std::string> extra, const std::string& sepa = "", const std::string& pain = "09")
    {
        std::vector<std::string> args{"zahllauf",   "--heute",  "26.03.2026", "--ausfuehrung",
                                      "26.03.2026", "--format", "json"};
        if (!sepa.empty())
            args.insert(args.end(), {"--sepa", sepa, "--pain", pain, "--konto", "DE02 1203 0000 0000 2020 51", "--name",
                                     "Käufer & Co. GmbH"});
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(Folder());
        return Skonto(args);
    }

    TempDir m_dir{"zahllauf"};
};

} // namespace zahllauf
