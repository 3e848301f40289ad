// The floor for start-up: a minimal Qt dialog of about the same contents
// (a few labels, edits, a combo box and buttons), ended after its first
// paint. Prints the CLOCK_MONOTONIC time of that paint in nanoseconds.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <ctime>

namespace
{
long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

class Dialog : public QDialog
{
protected:
    void paintEvent(QPaintEvent* e) override
    {
        QDialog::paintEvent(e);
        if (!done_) {
            done_ = true;
            std::printf("%lld\n", MonotonicNs());
            std::fflush(stdout);
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        }
    }

private:
    bool done_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialog dlg;
    dlg.setWindowTitle("Skonto-Berechnung");
    auto* form = new QFormLayout(&dlg);
    for (const char* label : {"Bruttobetrag in EUR:", "Skontosatz in %:", "Zinssatz für Kontokredit in %:",
                              "Skonto des Lieferanten in %:", "bei Zahlung innerhalb von Tagen:"})
        form->addRow(QString::fromUtf8(label), new QLineEdit);
    auto* combo = new QComboBox;
    combo->addItems({"0", "7", "16"});
    form->addRow("Mehrwertsteuer in %:", combo);
    form->addRow(new QPushButton("Berechnen"));
    form->addRow(new QPushButton("Beenden"));
    dlg.resize(945, 606);
    return dlg.exec() == QDialog::Rejected ? 0 : 1;
}
