#pragma once
#include "platform/Currency.h"
#include "widgets/CasasTeclado.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"

#include <QDialog>
#include <QTimer>

namespace widgets {

// A euro banknote (nota) or coin drawn for a button of size s; valor is its face ("20", "0,50").
QPixmap DesenhaMoeda(const QString& valor, bool nota, QSize s);

// Cash amount pad: the operator builds a euro amount with banknote and coin buttons (each
// press adds its face value) or the numeric keypad, then confirms or abandons. One instance
// serves the program (instancia()); it is hidden, not destroyed, between uses.
// After ShowEcran: bOk true when confirmed, and then ValorEuros holds the amount; abandoning
// leaves ValorEuros as the previous use left it. A key past the sales format's decimals (the
// cents the till keeps) is refused and told, so the pad shows the amount the screens take.
class frm2012Moeda : public QDialog {
    Q_OBJECT
public:
    explicit frm2012Moeda(QWidget* parent = nullptr);
    static frm2012Moeda& instancia();

    bool bOk = false;
    Currency ValorEuros;

    // Modal over Dono; SoPintar: paint only, abandons by itself after about 10 ms.
    void ShowEcran(QWidget* Dono, bool SoPintar);

    DVViewValor* valor() const { return valor_; }
    DVTeclNumKV* Teclado() const { return teclado_; }
    HotButton2a* btMoeda(int i) const { return i >= 0 && i < 14 ? moeda_[i] : nullptr; }
    QString TextoValor() const { return texto_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void caracter(const QString& t);
    void apaga();
    void moeda(int i);
    void confirma();
    void abandona();
    void mostraValor();

    DVViewValor* valor_;
    DVTeclNumKV* teclado_;
    HotButton2a* moeda_[14] = {};
    QWidget* base_;
    QTimer timer_;
    QString texto_ = QStringLiteral("0.00");
    QChar separador_ = ',';
    CasasTeclado casas_;
};

} // namespace widgets
