#pragma once
// The program's own folders for a dialog test on either backend, both
// temporary: the program file (an empty Zalvimo, or Zalvimo.exe on Windows)
// with a berechnung1.dat beside it, and the folder of the settings file.

#include <fstream>
#include <iterator>
#include <string>

#include "support/dialog_driver.h"
#include "support/temp_dir.h"

class ProgramFolders
{
public:
    // Writes the program's files and points the layer at both folders.
    void Use(DialogDriver& driver) const
    {
#ifdef _WIN32
        const std::string exe = m_program.Path("Zalvimo.exe");
#else
        const std::string exe = m_program.Path("Zalvimo");
#endif
        std::ofstream(exe, std::ios::binary) << "";
        std::ofstream(m_program.Path("berechnung1.dat"), std::ios::binary) << "x";
        driver.UseFolders(m_settings.Dir(), exe);
    }

    // The settings file the dialog reads when it starts, and writes.
    void WriteSettings(const std::string& text) const
    {
        std::ofstream(m_settings.Path("Zalvimo.INI"), std::ios::binary) << text;
    }
    std::string SettingsText() const
    {
        std::ifstream in(m_settings.Path("Zalvimo.INI"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    TempDir m_program{"zalvimo-program"};
    TempDir m_settings{"zalvimo-settings"};
};
