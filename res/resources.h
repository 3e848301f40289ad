#pragma once
// The program's resources: control and resource ids, and the table that
// holds dialog templates 102, 100, 130 and 131, the strings and icon 128 as data.

#include "platform/resources.h"

// Resource ids.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_QUORVEL_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
// System-menu command ids are multiples of 16: the system keeps the low four
// bits of WM_SYSCOMMAND for itself and the dialog masks them.
inline constexpr unsigned IDM_OPEN_INVOICE = 0x0020;
inline constexpr unsigned IDM_PAYMENT_RUN = 0x0030;

// Strings of opening an e-invoice.
inline constexpr int IDS_OPEN_INVOICE = 110;           // the system-menu item
inline constexpr int IDS_OPEN_INVOICE_TITLE = 111;     // the file dialog's title
inline constexpr int IDS_OPEN_INVOICE_FILTER = 112;    // its filter
inline constexpr int IDS_INVOICE_CAPTION = 113;        // caption, invoice number
inline constexpr int IDS_INVOICE_CAPTION_SKONTO = 114; // caption, number, Skonto deadline
inline constexpr int IDS_INVOICE_FROM_WORDS = 115;     // the caption's end for a term read from words
inline constexpr int IDS_PAYMENT_RUN = 116;            // the system-menu item of the payment window
inline constexpr int IDS_SAVE_SEPA_FILTER = 117;       // the save dialog's filter
inline constexpr int IDS_SAVE_DATEV_FILTER = 118;      // the DATEV export's save dialog's filter

// The payment window "Zahlungsvorschlag" and the payer dialog "Auftraggeber".
inline constexpr int IDD_PAYMENT = 130;
inline constexpr int IDD_PAYER = 131;
inline constexpr int IDD_TAKE_BACK = 132;    // "Zahllauf zurücknehmen"
inline constexpr int IDD_DATEV_EXPORT = 133; // "DATEV-Export": the period

// Controls of the main dialog.
inline constexpr int IDC_LINK_HOMEPAGE = 1000;
inline constexpr int IDC_LINK_PARTNER = 1001;
inline constexpr int IDC_ZINSSATZ = 1002;
inline constexpr int IDC_MWST = 1005;
inline constexpr int IDC_USE_KP = 1007;
inline constexpr int IDC_ZKK = 1008;
inline constexpr int IDC_SK = 1009;
inline constexpr int IDC_SKZ = 1010;
inline constexpr int IDC_BERECHNEN = 1012;
inline constexpr int IDC_ZZ = 1013;
inline constexpr int IDC_BRUTTO = 1014;
inline constexpr int IDC_SKONTO = 1015;
inline constexpr int IDC_BRUTTO_END = 1016;
inline constexpr int IDC_SKONTO_BETRAG = 1017;
inline constexpr int IDC_NETTO_END = 1018;
inline constexpr int IDC_MWST_BETRAG = 1019;
inline constexpr int IDC_BANNER = 1021;
inline constexpr int IDC_LINK_MAKER = 2001;

// Controls of the payment window.
inline constexpr int IDC_PAY_FOLDER = 1100;
inline constexpr int IDC_PAY_CHOOSE = 1101;
inline constexpr int IDC_PAY_RECURSIVE = 1102;
inline constexpr int IDC_PAY_EXECUTION = 1103;
inline constexpr int IDC_PAY_NEXT = 1104;
inline constexpr int IDC_PAY_CREDIT = 1105;
inline constexpr int IDC_PAY_STATE = 1106;
inline constexpr int IDC_PAY_LIST = 1107;
inline constexpr int IDC_PAY_SUM = 1108;
inline constexpr int IDC_PAY_PAYER = 1109;
inline constexpr int IDC_PAY_SAVE = 1110;
inline constexpr int IDC_PAY_TAKE_BACK = 1111;
inline constexpr int IDC_PAY_DATEV = 1112;
inline constexpr int IDC_PAY_STATEMENT = 1115; // "Kontoauszug einlesen…"
inline constexpr int IDC_PAY_SINGLE = 1116;    // "Einzeln buchen"

// The runs a take-back may choose from.
inline constexpr int IDC_TAKE_BACK_RUN = 1130;

// The DATEV export's period.
inline constexpr int IDC_DATEV_FROM = 1140;
inline constexpr int IDC_DATEV_TO = 1141;
inline constexpr int IDC_DATEV_UNBOOKED = 1142;

// Controls of the payer dialog.
inline constexpr int IDC_PAYER_NAME = 1120;
inline constexpr int IDC_PAYER_IBAN = 1121;
inline constexpr int IDC_PAYER_BIC = 1122;
inline constexpr int IDC_PAYER_IBAN_PROBLEM = 1123; // why the IBAN typed is none

// The whole table; registered once at start.
const platform::ResourceTable& ProgramResources();
platform::IconResource ProgramIcon();
