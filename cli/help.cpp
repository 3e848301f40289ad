#include "cli/options.h"

namespace skonto
{

const char* HelpText()
{
    return R"(skonto – Skonto berechnen, vergleichen und für viele Rechnungen planen

Aufruf:
  skonto einfach BETRAG SATZ [--mwst 0|7|16|19]
  skonto vergleich --skonto S --tage a --ziel b [--kredit Z] [--betrag B] [--format F]
  skonto rechnungen [--kredit Z] [--heute DATUM] [--vorlauf N] [--bundesland XX] [-r]
                    [--format F|ics] [--] DATEI|ORDNER…
  skonto zahllauf [--ausfuehrung DATUM] [--naechster-lauf DATUM] [--heute DATUM] [--kredit Z]
                  [--vorlauf N] [--bundesland XX] [--sepa DATEI --konto IBAN --name NAME [--bic BIC]]
                  [--strasse S --plz P --ort O --land XX]
                  [--pain 09|03] [--erneut] [--neue-iban IBAN]… [-r] [--format F] [--] DATEI|ORDNER…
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
              kein späterer Lauf sie noch einmal überweist.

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
                 bei rechnungen auch ics (iCalendar)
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
  --erneut       auch Rechnungen, die ein früherer Lauf schon überwiesen hat
  --neue-iban IBAN  eine geänderte IBAN eines Lieferanten freigeben (nur genau diese;
                 mehrfach möglich)
  --             Ende der Optionen; alles danach ist eine Datei

Zahlen werden wie im Dialog gelesen und geschrieben: das Komma trennt die
Nachkommastellen, der Punkt die Tausender (2,5 · 1.190,00). In JSON stehen
Beträge und Prozentsätze als Text mit Punkt und zwei Stellen ("2594.20"),
Daten als JJJJ-MM-TT.

Bei rechnungen und zahllauf stehen die Optionen vor den Dateien.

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
da ist.
)";
}

} // namespace skonto
