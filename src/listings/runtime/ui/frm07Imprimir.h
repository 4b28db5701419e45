#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
namespace widgets {
class HotButton2a;
}

// Asks what to do with one stored document: view, print or e-mail it, which copies and on
// which printer. The caller sets the public values, shows the dialog modally, reads them back
// after it hides ("Confirmar" or "Abandonar"; closing the window counts as "Abandonar") and
// deletes it. Copies are 1 "Original" to 8 "Octuplicado"; 0 means none selected.
class frm07Imprimir : public QDialog {
    Q_OBJECT
public:
    explicit frm07Imprimir(QWidget* parent = nullptr);

    QString InfoTxtDoc;
    int Accao = 0; // 0 view, 1 print, 2 e-mail; out: 3 abandoned
    int LimiteInf = 0;
    int LimiteSup = 0;
    QString Impressora;
    bool Paginas = false;
    bool PagCC = false;
    bool ImpTes = false;
    bool UsoCC = false;
    bool NaoImprimir = false;
    bool EmailAuto = false;

    // Applies the inputs to the controls; done on the first show, or by a caller that looks
    // before showing.
    void Carregar();

    // The printers offered, in the system's order, and the default one (the system's unless a
    // test says otherwise).
    static std::function<QStringList()>& FonteImpressoras();
    static std::function<QString()>& FonteImpressoraDefeito();

    QFrame *frFundo = nullptr, *frBase = nullptr, *FrBotoes = nullptr, *frLimites = nullptr;
    QLabel *LblTitulo = nullptr, *LblPag = nullptr, *Label1 = nullptr, *Label5 = nullptr;
    QRadioButton* OptAccao[3] = {};
    widgets::HotButton2a* BtAccao[5] = {};
    QCheckBox *ChkPag = nullptr, *chkImptes = nullptr;
    QComboBox *LimInf = nullptr, *LimSup = nullptr, *ListaImp = nullptr;

    static const QStringList& NomesVias();

protected:
    void showEvent(QShowEvent* e) override;

public slots:
    void reject() override;

private:
    void SeleccionaVias();
    void CarregaImpressoras(const QString& impressora);
    void escolhe(int n);
    void termina(bool confirmar);
    bool carregado_ = false;
    bool activado_ = false;
    bool respondido_ = false;
};
