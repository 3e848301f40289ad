// Dialog templates 102 (the main dialog), 100 (About), 130 (the payment
// window), 131 (its payer dialog), 132 (taking a run back) and 133 (the
// DATEV export's period), and the string table.
#include <string>

#include "build_settings.h"
#include "platform/messages.h"
#include "res/resources.h"

namespace
{

using platform::DialogItem;

// Builds the program's resources in code: dialog templates with their controls, combo box entries
// and label links, plus the string table and the icon. The style constants are combined into the
// control styles, one builder function per dialog returns a filled template, and ProgramResources
// gathers the results into a single table on its first call. Later calls hand out that same table,
// so nothing here runs again or changes afterwards. Controls are tied to the rest of the program
// by their IDs, while labels are tied to their fields by position in the item list, so the order
// of items matters as well as their content.
constexpr DWORD kVis = WS_VISIBLE;
// Input field. Without ES_AUTOHSCROLL an edit control stops accepting characters once the text
// fills its width, which matters for fields as narrow as 34 units.
constexpr DWORD kEdit = kVis | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Result field: ES_READONLY blocks typing but still lets the user select and copy the text, and
// the program can set it. WS_TABSTOP is left out so that Tab passes from input to input; the
// folder field of the payment window adds it back.
constexpr DWORD kOutput = kVis | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL;
// SS_LEFT has the value 0, so it adds no bit and just states the alignment. A left-aligned static
// wraps at its width, which lets the taller texts run over two lines.
constexpr DWORD kText = kVis | SS_LEFT;
// A group box is a style of the "Button" window class, so items using this must name "Button" and
// not "Static". It draws a frame and caption but does not become the parent of the controls inside
// it.
constexpr DWORD kGroup = kVis | BS_GROUPBOX;

// The two adjacent literals are joined into one string; the space before the first closing quote
// separates the words at the seam. The array lives as long as the program, so a template may refer
// to it without copying.
const char kHint[] = "Hinweis: Mit der Tastenkombination ALT+DRUCK können Sie den Inhalt des Dialoges in der "
                     "Zwischenablage speichern und anschliessend z.B. mit Winword oder Wordpad drucken.";

// The fields form two groups: the simple discount calculation in the upper box, and the comparison
// of paying early on credit with paying later in the lower one. Hidden controls stay in the item
// list and keep their IDs; removing one would shift the positions that the label links at the end
// rely on.
platform::DialogTemplate MainDialog()
{
    // Values are positional, so a swapped pair still compiles: an item is ID, window class, text,
    // x, y, width, height, style, extended style. Sizes are dialog units, which scale with the
    // font named here, not pixels. Items without kVis, such as IDOK and IDC_USE_KP, start hidden.
    // The item comments count from 1 but the label links from 0: {12, IDC_BRUTTO} means the item
    // marked 13, "Bruttobetrag in EUR:". Inserting an item means raising the later link indices.
    // The height of IDC_MWST, 44, includes its opened list.
    return {
        IDD_QUORVEL_DIALOG,
        "Skonto-Berechnung",
        0,
        0,
        540,
        373,
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
        WS_EX_APPWINDOW,
        "MS Sans Serif",
        8,
        {
            /* 1 */ {IDC_BRUTTO, "Edit", "", 203, 65, 51, 14, kEdit, 0},
            /* 2 */ {IDC_SKONTO, "Edit", "", 339, 65, 51, 14, kEdit, 0},
            /* 3 */ {IDC_MWST, "ComboBox", "", 475, 65, 51, 44, kVis | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
            /* 4 */ {IDC_ZKK, "Edit", "", 203, 173, 51, 14, kEdit, 0},
            /* 5 */ {IDC_SK, "Edit", "", 203, 189, 51, 14, kEdit, 0},
            /* 6 */ {IDC_SKZ, "Edit", "", 203, 205, 51, 14, kEdit, 0},
            /* 7 */ {IDC_ZZ, "Edit", "", 345, 173, 51, 14, kEdit, 0},
            /* 8 */ {IDC_BERECHNEN, "Button", "Berechnen", 346, 189, 50, 14, kVis | BS_PUSHBUTTON | WS_TABSTOP, 0},
            /* 9 */ {IDCANCEL, "Button", "Beenden", 283, 347, 50, 14, kVis | BS_PUSHBUTTON | WS_TABSTOP, 0},
            /* 10 */ {IDC_LINK_HOMEPAGE, "Button", "", 32, 10, 100, 14, kVis | BS_PUSHBUTTON, 0},
            /* 11 */
            {IDC_STATIC, "Static", "Einfach weniger zahlen: Versicherungsvergleich bei", 21, 30, 168, 8, SS_LEFT, 0},
            /* 12 */ {IDC_LINK_PARTNER, "Button", "Button1", 187, 29, 60, 9, BS_PUSHBUTTON | WS_TABSTOP, 0},
            /* 13 */ {IDC_STATIC, "Static", "Bruttobetrag in EUR:", 74, 67, 99, 9, kText, 0},
            /* 14 */ {IDC_BRUTTO_END, "Edit", "", 203, 82, 51, 14, kOutput, 0},
            /* 15 */ {IDC_SKONTO_BETRAG, "Edit", "", 340, 82, 51, 14, kOutput, 0},
            /* 16 */ {IDC_ZINSSATZ, "Edit", "", 346, 205, 51, 14, kOutput, 0},
            /* 17 */ {IDOK, "Button", "Beenden", 202, 346, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            /* 18 */
            {IDC_USE_KP, "Button", "Tausenderpunkte unterstützen", 74, 346, 109, 10, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            /* 19 */ {IDC_STATIC, "Static", "128", 7, 7, 21, 20, kVis | SS_ICON, 0},
            /* 20 */
            {IDC_STATIC, "Button", "Berechnung des Vorteils einer Zahlung mit Skonto:", 64, 141, 469, 87, kGroup, 0},
            /* 21 */ {IDC_STATIC, "Static", "Zinssatz für Kontokredit in %:", 74, 176, 99, 9, kText, 0},
            /* 22 */ {IDC_STATIC, "Static", "Skonto des Lieferanten in %:", 74, 192, 93, 9, kText, 0},
            /* 23 */ {IDC_STATIC, "Static", "bei Zahlung innerhalb von Tagen:", 74, 208, 110, 9, kText, 0},
            /* 24 */ {IDC_STATIC, "Static", "innerhalb von Tagen:", 267, 176, 70, 9, kText, 0},
            /* 25 */ {IDC_STATIC, "Static", "errechneter Zinssatz %", 268, 208, 74, 8, kText, 0},
            /* 26 */ {IDC_STATIC, "Static", "Skontosatz in %:", 265, 67, 55, 9, kText, 0},
            /* 27 */ {IDC_STATIC, "Static", "Brutto-Endbetrag in EUR:", 74, 84, 110, 9, kText, 0},
            /* 28 */ {IDC_STATIC, "Static", "Skontobetrag in EUR:", 265, 84, 72, 9, kText, 0},
            /* 29 */ {IDC_STATIC, "Button", "Einfache Skontoberechnung:", 64, 52, 469, 70, kGroup, 0},
            /* 30 */ {IDC_STATIC, "Static", "Mehrwertsteuer in %:", 396, 69, 65, 8, kText, 0},
            /* 31 */ {IDC_NETTO_END, "Edit", "", 203, 99, 51, 14, kOutput, 0},
            /* 32 */ {IDC_STATIC, "Static", "Netto-Endbetrag in EUR:", 74, 101, 87, 9, kText, 0},
            /* 33 */ {IDC_MWST_BETRAG, "Edit", "", 476, 82, 51, 14, kOutput, 0},
            /* 34 */ {IDC_STATIC, "Static", "Mehrwertsteuer in EUR:", 396, 84, 76, 9, kText, 0},
            /* 35 */
            {IDC_STATIC, "Static", "Methode 1: Zahlung mit Skonto durch Überziehung:", 74, 156, 179, 8, kText, 0},
            /* 36 */ {IDC_STATIC, "Static", "Methode 2: Zahlung ohne Skonto:", 265, 156, 179, 8, kText, 0},
            /* 37 */ {IDC_STATIC, "Static", kHint, 79, 259, 441, 17, kText, 0},
            /* 38 */ {IDC_STATIC, "Button", "", 64, 247, 469, 35, kGroup, 0},
            /* 39 */ {IDC_STATIC, "Button", "", 64, 292, 469, 45, kGroup, 0},
            /* 40 */ {IDC_LINK_MAKER, "Button", "", 288, 311, 58, 9, kVis | BS_PUSHBUTTON, 0},
            /* 41 */
            {IDC_STATIC, "Static", "Programmierung und Copyright © 2026 – alle Rechte vorbehalten:", 73, 301, 457, 9,
             kVis | SS_CENTER, 0},
            /* 42 */ {IDC_STATIC, "Static", "Tennvik GmbH.", 234, 313, 52, 8, kText, 0},
            /* 43 */ {IDC_STATIC, "Static", "Alle Angaben ohne Gewährleistung.", 74, 325, 449, 8, kVis | SS_CENTER, 0},
            /* 44 */ {IDC_BANNER, "Static", "Static", 5, 30, 37, 284, kText, WS_EX_CLIENTEDGE},
        },
        {{IDC_MWST, {"0", "7", "16", "19"}}},
        // Labels and the fields they name (item index from 0).
        {{12, IDC_BRUTTO},
         {25, IDC_SKONTO},
         {29, IDC_MWST},
         {26, IDC_BRUTTO_END},
         {27, IDC_SKONTO_BETRAG},
         {31, IDC_NETTO_END},
         {33, IDC_MWST_BETRAG},
         {20, IDC_ZKK},
         {21, IDC_SK},
         {22, IDC_SKZ},
         {23, IDC_ZZ},
         {24, IDC_ZINSSATZ}},
    };
}

// Its text is fixed apart from the credit line, which is put together at run time; there are no
// combo boxes or labelled fields, hence the two empty lists at the end.
platform::DialogTemplate AboutDialog()
{
    // Static so that the pointer from credit.c_str() below stays valid after the function returns;
    // a local string would be destroyed while the template could still refer to it. It is fully
    // built before the table in ProgramResources is, and is therefore destroyed after it.
    static const std::string credit = std::string("Programmierung: T. G., ") + ZALVIMO_MAKER_HOST;
    // The text of an SS_ICON static names an icon resource and is not shown as words. SS_NOPREFIX
    // makes a "&" in the version line appear as itself instead of underlining the next letter.
    return {
        IDD_ABOUTBOX,
        "Info über Zalvimo",
        0,
        0,
        235,
        79,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        0,
        "MS Sans Serif",
        8,
        {
            {IDC_STATIC, "Static", "128", 11, 17, 20, 20, kVis | SS_ICON, 0},
            {IDC_STATIC, "Static", "Zalvimo Version 1.0", 40, 10, 119, 8, kVis | SS_LEFT | SS_NOPREFIX, 0},
            {IDC_STATIC, "Static", "Copyright © 2026 Steuerberater Dipl.-Kfm. Merowind", 40, 24, 175, 8, kText, 0},
            {IDOK, "Button", "OK", 92, 54, 50, 14, kVis | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
            {IDC_STATIC, "Static", credit.c_str(), 40, 39, 175, 8, kText, 0},
        },
        {},
        {},
    };
}

// The payment window: resizable; the list takes what the window grows by
// (CPaymentDlg moves the controls below and right of it along).
platform::DialogTemplate PaymentDialog()
{
    // Shared by the push buttons of this window. None of them is a BS_DEFPUSHBUTTON, so the
    // template marks no button as the one for Enter.
    constexpr DWORD kButton = kVis | BS_PUSHBUTTON | WS_TABSTOP;
    // Item comments count from 0 here and match the label links directly: {4, IDC_PAY_EXECUTION}
    // is the item marked 4. The right and bottom margins are 7 units: the list ends at 7 + 546 =
    // 553 of 560, the lower buttons at 279 + 14 = 293 of 300. IDC_PAY_STATE gets no entries from
    // the template, so code has to fill it before a choice is possible; its height of 160 is that
    // of the opened list, which drops over the list view. The sum line uses SS_NOPREFIX so that a
    // "&" in its text is shown.
    return {
        IDD_PAYMENT,
        "Zahlungsvorschlag",
        0,
        0,
        560,
        300,
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
        0,
        "MS Sans Serif",
        8,
        {
            /* 0 */ {IDC_STATIC, "Static", "Ordner:", 7, 9, 40, 9, kText, 0},
            /* 1 */ {IDC_PAY_FOLDER, "Edit", "", 52, 7, 332, 14, kOutput | WS_TABSTOP, 0},
            /* 2 */ {IDC_PAY_CHOOSE, "Button", "Ordner wählen…", 390, 7, 70, 14, kButton, 0},
            /* 3 */
            {IDC_PAY_RECURSIVE, "Button", "mit Unterordnern", 468, 9, 85, 10, kVis | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            /* 4 */ {IDC_STATIC, "Static", "Ausführung am:", 7, 29, 55, 9, kText, 0},
            /* 5 */ {IDC_PAY_EXECUTION, "Edit", "", 64, 27, 50, 14, kEdit, 0},
            /* 6 */ {IDC_STATIC, "Static", "Nächster Zahllauf am:", 124, 29, 76, 9, kText, 0},
            /* 7 */ {IDC_PAY_NEXT, "Edit", "", 202, 27, 50, 14, kEdit, 0},
            /* 8 */ {IDC_STATIC, "Static", "Kontokredit in %:", 262, 29, 62, 9, kText, 0},
            /* 9 */ {IDC_PAY_CREDIT, "Edit", "", 326, 27, 34, 14, kEdit, 0},
            /* 10 */ {IDC_STATIC, "Static", "Bundesland:", 410, 29, 44, 9, kText, 0},
            /* 11 */
            {IDC_PAY_STATE, "ComboBox", "", 456, 27, 97, 160, kVis | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
            /* 12 */
            {IDC_PAY_LIST, "SysListView32", "", 7, 47, 546, 210,
             kVis | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
            /* 13 */ {IDC_PAY_SUM, "Static", "", 7, 262, 380, 9, kText | SS_NOPREFIX, 0},
            /* 14 */ {IDC_PAY_PAYER, "Button", "Auftraggeber…", 7, 279, 70, 14, kButton, 0},
            /* 15 */ {IDC_PAY_TAKE_BACK, "Button", "Zahllauf zurücknehmen…", 82, 279, 95, 14, kButton, 0},
            /* 16 */ {IDC_PAY_STATEMENT, "Button", "Kontoauszug einlesen…", 182, 279, 90, 14, kButton, 0},
            /* 17 */ {IDC_PAY_DATEV, "Button", "DATEV-Export…", 277, 279, 70, 14, kButton, 0},
            /* 18 */
            {IDC_PAY_SINGLE, "Button", "Einzeln buchen", 393, 262, 100, 10, kVis | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            /* 19 */ {IDC_PAY_SAVE, "Button", "SEPA-Datei speichern…", 393, 279, 100, 14, kButton, 0},
            /* 20 */ {IDCANCEL, "Button", "Schließen", 503, 279, 50, 14, kButton, 0},
        },
        {},
        {{0, IDC_PAY_FOLDER}, {4, IDC_PAY_EXECUTION}, {6, IDC_PAY_NEXT}, {8, IDC_PAY_CREDIT}, {10, IDC_PAY_STATE}},
    };
}

// The payer's account for the transfer file.
platform::DialogTemplate PayerDialog()
{
    // Tab follows item order: name, IBAN, BIC, OK, cancel. The message field for the IBAN comes
    // last in the list although it sits between the IBAN and BIC rows, at 42 to 60 between fields
    // ending at 39 and starting at 63; there it leaves the label indices 0, 2 and 4 alone. It
    // starts empty, and its 18 units leave room for two lines of text.
    return {
        IDD_PAYER,
        "Auftraggeber",
        0,
        0,
        230,
        110,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        0,
        "MS Sans Serif",
        8,
        {
            /* 0 */ {IDC_STATIC, "Static", "Name:", 7, 9, 70, 9, kText, 0},
            /* 1 */ {IDC_PAYER_NAME, "Edit", "", 80, 7, 143, 14, kEdit, 0},
            /* 2 */ {IDC_STATIC, "Static", "IBAN:", 7, 27, 70, 9, kText, 0},
            /* 3 */ {IDC_PAYER_IBAN, "Edit", "", 80, 25, 143, 14, kEdit, 0},
            /* 4 */ {IDC_STATIC, "Static", "BIC (freiwillig):", 7, 65, 70, 9, kText, 0},
            /* 5 */ {IDC_PAYER_BIC, "Edit", "", 80, 63, 70, 14, kEdit, 0},
            /* 6 */ {IDOK, "Button", "OK", 118, 89, 50, 14, kVis | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            /* 7 */ {IDCANCEL, "Button", "Abbrechen", 173, 89, 50, 14, kVis | BS_PUSHBUTTON | WS_TABSTOP, 0},
            /* 8 */ {IDC_PAYER_IBAN_PROBLEM, "Static", "", 80, 42, 143, 18, kText | SS_NOPREFIX, 0},
        },
        {},
        {{0, IDC_PAYER_NAME}, {2, IDC_PAYER_IBAN}, {4, IDC_PAYER_BIC}},
    };
}

// Taking back a saved run: its runs by date, file, count and sum.
platform::DialogTemplate TakeBackDialog()
{
    // The combo box starts without entries, so the runs have to be added by code when the dialog
    // opens. Its 120 units are the height with the list open; closed, it takes one row and leaves
    // the explanation at y = 29 uncovered. OK is the default button, so Enter confirms taking the
    // run back.
    return {
        IDD_TAKE_BACK,
        "Zahllauf zurücknehmen",
        0,
        0,
        330,
        76,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        0,
        "MS Sans Serif",
        8,
        {
            /* 0 */ {IDC_STATIC, "Static", "Zahllauf:", 7, 9, 40, 9, kText, 0},
            /* 1 */
            {IDC_TAKE_BACK_RUN, "ComboBox", "", 50, 7, 273, 120, kVis | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
            /* 2 */
            {IDC_STATIC, "Static", "Seine Rechnungen sind danach wieder offen; die Datei wird umbenannt.", 7, 29, 316,
             9, kText, 0},
            /* 3 */ {IDOK, "Button", "Zurücknehmen", 208, 55, 60, 14, kVis | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            /* 4 */ {IDCANCEL, "Button", "Abbrechen", 273, 55, 50, 14, kVis | BS_PUSHBUTTON | WS_TABSTOP, 0},
        },
        {},
        {{0, IDC_TAKE_BACK_RUN}},
    };
}

// The period of a DATEV export, both days as fields.
platform::DialogTemplate DatevExportDialog()
{
    // The label links cover just the two date fields; the check box carries its own caption and
    // needs none. BS_AUTOCHECKBOX toggles on a click without a handler, so its state can simply be
    // read when the dialog is confirmed. Labels sit 2 units lower than their fields, 9 against 7,
    // to bring the text onto one line with the field's content.
    return {
        IDD_DATEV_EXPORT,
        "DATEV-Export",
        0,
        0,
        230,
        92,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        0,
        "MS Sans Serif",
        8,
        {
            /* 0 */ {IDC_STATIC, "Static", "Zahlungen gebucht vom:", 7, 9, 85, 9, kText, 0},
            /* 1 */ {IDC_DATEV_FROM, "Edit", "", 95, 7, 50, 14, kEdit, 0},
            /* 2 */ {IDC_STATIC, "Static", "bis:", 152, 9, 15, 9, kText, 0},
            /* 3 */ {IDC_DATEV_TO, "Edit", "", 170, 7, 50, 14, kEdit, 0},
            /* 4 */
            {IDC_DATEV_UNBOOKED, "Button", "auch noch nicht gebuchte (nach dem Ausführungstag)", 7, 29, 213, 10,
             kVis | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            /* 5 */
            {IDC_STATIC, "Static", "Schon exportierte Zahlungen bleiben draußen.", 7, 47, 213, 9, kText, 0},
            /* 6 */ {IDOK, "Button", "Weiter…", 115, 71, 50, 14, kVis | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            /* 7 */ {IDCANCEL, "Button", "Abbrechen", 170, 71, 50, 14, kVis | BS_PUSHBUTTON | WS_TABSTOP, 0},
        },
        {},
        {{0, IDC_DATEV_FROM}, {2, IDC_DATEV_TO}},
    };
}

} // namespace

// Access to the resources for the rest of the program. The reference stays valid until the program
// ends, and callers share one read-only object.
const platform::ResourceTable& ProgramResources()
{
    // Built once, on the first call, and C++ makes that initialization safe even if two threads
    // arrive together. In the strings, "&" marks the menu letter and a tab separates the shortcut
    // text. File filters are pairs of description and pattern split by "|", with ";" between
    // patterns and "||" at the end. The caption formats take two and three strings in a fixed
    // order, so a translation must keep the number and order of the %s. IDS_INVOICE_FROM_WORDS
    // begins with a space so that it can directly follow other text.
    static const platform::ResourceTable table{
        {
            {IDS_ABOUTBOX, "Inf&o über Zalvimo..."},
            {IDS_OPEN_INVOICE, "&E-Rechnung öffnen…"},
            {IDS_OPEN_INVOICE_TITLE, "E-Rechnung öffnen"},
            {IDS_OPEN_INVOICE_FILTER, "E-Rechnungen (*.xml;*.pdf)|*.xml;*.pdf|Alle Dateien (*.*)|*.*||"},
            {IDS_INVOICE_CAPTION, "%s – Rechnung %s"},
            {IDS_INVOICE_CAPTION_SKONTO, "%s – Rechnung %s, Skonto bis %s"},
            {IDS_INVOICE_FROM_WORDS, " (aus dem Rechnungstext)"},
            {IDS_PAYMENT_RUN, "&Zahlungsvorschlag…"},
            {IDS_SAVE_SEPA_FILTER, "SEPA-Dateien (*.xml)|*.xml|Alle Dateien (*.*)|*.*||"},
            {IDS_SAVE_DATEV_FILTER, "DATEV-Buchungsstapel (*.csv)|*.csv|Alle Dateien (*.*)|*.*||"},
            // The layer's own texts.
            {platform::IDS_SYSMENU_RESTORE, "Wiederherstellen"},
            {platform::IDS_SYSMENU_MOVE, "Verschieben"},
            {platform::IDS_SYSMENU_MINIMIZE, "Minimieren"},
            {platform::IDS_SYSMENU_CLOSE, "Schließen\tAlt+F4"},
            {platform::IDS_MESSAGE_CAPTION, "Fehler"},
        },
        {MainDialog(), AboutDialog(), PaymentDialog(), PayerDialog(), TakeBackDialog(), DatevExportDialog()},
        {ProgramIcon()},
    };
    // Returned by reference, so the templates and strings are not copied on a lookup.
    return table;
}
