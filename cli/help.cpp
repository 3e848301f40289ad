/*
 * Supplies the complete German help text as one string constant. Nothing is computed or filled in,
 * so the usage lines, option defaults, formulas and exit codes in it are written by hand and have
 * to be changed together with the code they describe. The closing paragraph, for instance, mirrors
 * kExitOk, kExitUnreadable and kExitUsage from cli/commands.h, and the formulas under vergleich
 * repeat those in cli/comparison.h.
 */
#include "cli/options.h"

namespace skonto
{

// Returns a pointer to a string literal, which lives as long as the program: callers must neither
// free nor change it. The formulas in the text can be checked with a 2 % discount for paying after
// 10 instead of 30 days: the simple rate is 2·360/20 = 36.00 %, the exact one 100·2/98·360/20 =
// 36.73 %, and the effective one 100·((1 + 2/98)^(365/20) − 1) = 44.59 %. The exact rate is also
// the break-even credit rate.
const char* HelpText()
{
    // A raw literal: line breaks, quotes and indentation are output as they stand, and backslash
    // escapes do not work. It ends at the first closing parenthesis directly followed by a double
    // quote, so the text must never contain that pair; the JSON example is fine because its quote
    // comes before the parenthesis. The text starts right after the opening parenthesis to avoid a
    // blank first line, and already ends with a line break. Continuation lines are aligned with
    // spaces by hand, so a longer option name means realigning its neighbours. Umlauts and signs
    // such as − and · take several bytes in UTF-8, so byte counts are no column widths.
    return R"(skonto – Skonto berechnen, vergleichen und für viele Rechnungen planen

Aufruf:
  skonto einfach BETRAG SATZ [--mwst 0|7|16|19]
  skonto vergleich --skonto S --tage a --ziel b [--kredit Z] [--betrag B] [--format F]
  skonto rechnungen [--kredit Z] [--heute DATUM] [--vorlauf N] [--bundesland XX] [-r]
                    [--format F|ics|xlsx --ausgabe DATEI] [--] DATEI|ORDNER…
  skonto zahllauf [--ausfuehrung DATUM] [--naechster-lauf DATUM] [--heute DATUM] [--kredit Z]
                  [--vorlauf N] [--bundesland XX] [--sepa DATEI --konto IBAN --name NAME [--bic BIC]]
                  [--strasse S --plz P --ort O --land XX] [--journal DATEI]
                  [--pain 09|03] [--einzeln] [--erneut] [--neue-iban IBAN]… [-r]
                  [--format F|xlsx --ausgabe DATEI] [--] DATEI|ORDNER…
  skonto zahllauf --zuruecknehmen DATEI|LAUF-ID [--journal DATEI]
  skonto kontoauszug [--journal DATEI] [--rechnungen ORDNER]… [--frist N] [--vorlauf N]
                     [--bundesland XX] [--nur-anzeigen] [--format F] [--] DATEI…
  skonto kontoauszug --zuruecknehmen REFERENZ [--journal DATEI]
  skonto datev --von DATUM --bis DATUM [--ausgabe DATEI] [--kreditoren DATEI]
               [--auch-ungebucht] [--erneut] [--nur-skonto] [--skonto-spalte]
               [--bu-schluessel] [--berater N] [--mandant N] [--wj-beginn TT.MM.]
               [--kontenlaenge N] [--skr 03|04] [--bank K] [--kreditor K]
               [--skonto-19 K] [--skonto-7 K] [--skonto-0 K] [--skonto-ohne-satz 19|7|0]
               [--format text|json]
  skonto --help | --version

Befehle:
  einfach     Bruttobetrag BETRAG abzüglich SATZ Prozent Skonto: Brutto-Endbetrag,
              Skontobetrag, Netto-Endbetrag und Mehrwertsteuer (Standard: 19 %).
  vergleich   Skonto S % bei Zahlung nach a statt nach b Tagen als Jahreszins:
              der Satz auf 360 Tage S·360/(b−a) wie im Dialog, der genaue Satz
              100·S/(100−S)·360/(b−a), der effektive Jahreszins mit Zinseszins auf
              365 Tage und der Break-even-Kreditzins (= genauer Satz). Mit --kredit Z
              das Urteil des Dialogs, mit --betrag B zusätzlich der Vorteil in Euro,
              wenn B mit dem Kontokredit früh bezahlt wird.
  rechnungen  Liest E-Rechnungen (XRechnung UBL/CII, ZUGFeRD/Factur-X-PDF) und
              CSV-Listen von Rechnungen, aus Dateien oder Ordnern (Unterordner nur
              mit -r), und listet jede Skonto-Stufe nach Zahlungsfrist: was bis
              wann zu zahlen ist, was es spart, wie viele Tage bleiben. Rechnungen
              ohne Skonto stehen mit ihrem Fälligkeitsdatum da, abgelaufene Fristen
              sind markiert; am Ende die Summen. Mit --format ics die Fristen als
              Kalenderdatei: jede offene Skontostufe am letzten Ausführungstag.
  zahllauf    Plant einen Zahllauf über dieselben Rechnungen: was in diesem Lauf
              (Ausführung E) überwiesen werden muss, damit kein Skonto verloren
              geht und nichts zu spät kommt, was bis zum nächsten Lauf warten kann,
              und was nie überwiesen wird (Gutschriften, Lastschriften, fremde
              Währung, fehlende oder geänderte IBAN, schon bezahlt). Mit --sepa
              die SEPA-Überweisungsdatei (pain.001) mit den Beträgen abzüglich
              Skonto; jede Zahlung darin kommt ins Journal zahllaeufe.csv, damit
              kein späterer Lauf sie noch einmal überweist. Konto, Name, BIC,
              Journal, Bundesland und Vorlauf kommen aus den Einstellungen des
              Fensters (Zalvimo.INI, [ZAHLLAUF]), wo keine Option sie nennt.
              Mit --zuruecknehmen ist ein Zahllauf, dessen Datei nie zur Bank
              ging, zurückgenommen: seine Rechnungen sind wieder offen; ein
              gebuchter Lauf nicht mehr.
  kontoauszug Liest Kontoauszüge (camt.053, camt.052, camt.054 in .001.02 und
              .001.08, auch in ZIP-Dateien, und MT940) und trägt ins Journal ein,
              was sie zeigen: gebuchte Zahlläufe und Überweisungen, zurückgekommene
              Überweisungen (die Rechnung ist wieder offen) und mit --rechnungen
              Rechnungen, die außerhalb eines Zahllaufs gezahlt wurden (IBAN,
              Betrag und Rechnungsnummer im Verwendungszweck). Dazu: abweichende
              Beträge, nicht zugeordnete Buchungen, zu spät gebuchtes Skonto und
              Zahlläufe, die die Bank nach --frist Banktagen noch nicht gebucht
              hat. Nichts wird zweimal eingetragen. Mit --zuruecknehmen REFERENZ
              ist eine als außerhalb gezahlt eingetragene Rechnung wieder offen.
  datev       Die Zahlungen eines Zeitraums als DATEV-Buchungsstapel (EXTF) für
              den Steuerberater: je Zahlung die Überweisung (Kreditor an Bank)
              und das Skonto je Steuersatz (Kreditor an Skontokonto). Datei
              EXTF_Buchungsstapel_JJJJMMTT-JJJJMMTT.csv, nie über eine
              vorhandene. Einstellungen im Abschnitt [DATEV] von Zalvimo.INI
              (BERATER, MANDANT, WJ_BEGINN, KONTENLAENGE, SKR, BANK, KREDITOR,
              SKONTO_19, SKONTO_7, SKONTO_0, SKONTO_OHNE_SATZ, BU_SCHLUESSEL,
              NUR_SKONTO, SKONTO_SPALTE); die Optionen gleichen Namens gehen vor.

Optionen:
  --mwst P       Mehrwertsteuersatz für einfach: 0, 7, 16 oder 19
  --skonto S     Skontosatz in Prozent
  --tage a       Skontofrist in Tagen
  --ziel b       Zahlungsziel ohne Skonto in Tagen
  --kredit Z     Zinssatz der Kontokreditlinie in Prozent pro Jahr
  --betrag B     Rechnungsbetrag für den Vorteil in Euro (braucht --kredit)
  --heute DATUM  Stichtag für die Resttage, JJJJ-MM-TT oder TT.MM.JJJJ (Standard: heute)
  -r, --rekursiv Ordner mit allen Unterordnern lesen
  --format F     text (Tabelle, Standard), csv (Semikolon, UTF-8 mit BOM) oder json;
                 bei rechnungen auch ics (iCalendar); xlsx (Excel-Arbeitsmappe)
                 bei rechnungen und zahllauf, mit --ausgabe DATEI (nie ersetzt)
  --vorlauf N    Banktage, die eine Überweisung zum Empfänger braucht (Standard: 1)
  --bundesland XX  auch die Feiertage dieses Landes: BW BY BE BB HB HH HE MV NI NW
                 RP SL SN ST SH TH
  --ausfuehrung DATUM     Ausführungstag E des Laufs (Standard: heute bzw. der
                          nächste Bankarbeitstag; ein anderer Tag rückt auf den
                          nächsten Bankarbeitstag, ein vergangener nie in eine Datei)
  --naechster-lauf DATUM  Tag des nächsten Laufs (Standard: E + 7 Tage)
  --sepa DATEI   die Überweisungsdatei schreiben (nie über eine vorhandene Datei)
  --konto IBAN, --name NAME, --bic BIC   das eigene Konto für --sepa
  --pain 09|03   Version der Datei: pain.001.001.09 (Standard) oder .03
  --strasse S, --plz P, --ort O, --land XX   die eigene Anschrift, die eine
                 Überweisung außerhalb des EWR braucht (nur pain.001.001.09)
  --einzeln      jede Überweisung einzeln buchen lassen (BtchBookg false; Standard:
                 eine Sammelbuchung je Lauf, oder EINZELBUCHUNG=1 der Einstellungen)
  --erneut       auch Rechnungen, die ein früherer Lauf schon überwiesen hat;
                 bei datev: auch schon exportierte Zahlungen
  --neue-iban IBAN  eine geänderte IBAN eines Lieferanten freigeben (nur genau diese;
                 mehrfach möglich)
  --journal DATEI  das Journal der Zahlläufe, etwa auf einem gemeinsamen Laufwerk
                 (Standard: JOURNAL= der Einstellungen, sonst der Benutzerordner)
  --zuruecknehmen DATEI|LAUF-ID  einen Zahllauf zurücknehmen; die Datei heißt
                 danach DATEI.zurueckgenommen
  --rechnungen ORDNER  kontoauszug: wo Rechnungen liegen, die außerhalb eines
                 Zahllaufs gezahlt sein können (mehrfach möglich)
  --frist N      kontoauszug: Banktage nach der Ausführung, nach denen ein
                 ungebuchter Zahllauf genannt wird (Standard: 2)
  --nur-anzeigen kontoauszug: alles zeigen, nichts eintragen
  --von DATUM, --bis DATUM  Zeitraum der Buchungsdaten für datev (ein Wirtschaftsjahr)
  --ausgabe DATEI     Name des Buchungsstapels
  --kreditoren DATEI  CSV mit der Kopfzeile USt-IdNr;Name;Kreditor: das
                 Kreditorenkonto je Lieferant (sonst --kreditor für alle)
  --auch-ungebucht    auch Zahlungen, die die Bank noch nicht gebucht hat
                 (mit ihrem Ausführungstag)
  --nur-skonto   nur die Skontozeilen (die Bank bucht der Steuerberater selbst)
  --skonto-spalte     das Skonto in Spalte 13 der Überweisungszeile
  --bu-schluessel     BU-Schlüssel 9 und 8 auf den Skontozeilen (nur mit
                 eigenen --skonto-19 und --skonto-7)
  --             Ende der Optionen; alles danach ist eine Datei

Zahlen werden wie im Dialog gelesen und geschrieben: das Komma trennt die
Nachkommastellen, der Punkt die Tausender (2,5 · 1.190,00). In JSON stehen
Beträge und Prozentsätze als Text mit Punkt und zwei Stellen ("2594.20"),
Daten als JJJJ-MM-TT.

Bei rechnungen, zahllauf und kontoauszug stehen die Optionen vor den Dateien.

Eine CSV-Liste hat eine Kopfzeile, deutsch
  Rechnungsnummer;Lieferant;Rechnungsdatum;Betrag;Skonto %;Skontotage;Zahlungsziel
oder englisch
  Invoice number,Supplier,Invoice date,Amount,Discount %,Discount days,Due date
getrennt durch ; oder , – Zahlen und Daten deutsch oder ISO. Für zahllauf
auch IBAN, BIC, Währung und USt-IdNr (englisch IBAN, BIC, Currency, VAT ID).
Mehr: man skonto

Ende mit 0, wenn alles gelesen wurde; 1, wenn eine Datei oder Zeile nicht
lesbar war (die übrigen werden trotzdem ausgewertet, die Fehler stehen auf der
Standardfehlerausgabe); 2 bei falschem Aufruf und wenn die SEPA-Datei schon
da ist. datev endet mit 1, wenn eine Zahlung nicht exportiert wurde (sie
steht mit ihrem Grund da), und mit 2 bei fehlender oder falscher
Einstellung, einer fehlerhaften Kreditorendatei, einem Zeitraum über den
Beginn des Wirtschaftsjahres und wenn die Datei schon da ist. kontoauszug
endet mit 1, wenn ein Auszug nicht lesbar war oder eine Buchung abweicht.
)";
}

} // namespace skonto
