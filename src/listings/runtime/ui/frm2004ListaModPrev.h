#pragma once
#include "listings/ConfiguracaoListagem.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/runtime/DefinicaoListagem.h"
#include "platform/Resultado.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolBar;
class ar2004ListaCfgMapa;
class PainelEmailListagem;
class Cls2004ListaParSql;
namespace db {
class Connection;
}
namespace report {
class PainelVisualizador;
}

// "Pré-Visualização de Mapas": a report listing run on its own. The parameter card (number,
// version, date, title, issue date, connection time, printer, the script's typed parameter
// fields) runs the listing into the report viewer, prints it straight to the chosen printer
// or exports it; the viewer's "FILTRAR" (F12) comes back to the card with the values kept.
// Set the inputs, then Carrega() and show. A connection given is never closed; one of its own
// goes with the screen, as do the work tables of its runs.
class frm2004ListaModPrev : public QDialog {
    Q_OBJECT
public:
    explicit frm2004ListaModPrev(QWidget* parent = nullptr);
    ~frm2004ListaModPrev() override;

    db::Connection* AdoCn = nullptr;
    std::shared_ptr<db::Connection> Propria; // the launcher's own, kept while the screen lives
    QString ListagemLayout;
    std::shared_ptr<Cls2004ListaParSql> Parametros;
    bool AutoVer = false;
    QString Impressora;
    qint32 NumeroListagem = 0;
    QString Ficheiro;
    bool UsoMail = false; // accepted; no effect here
    QString MailAdress;

    void Carrega();
    bool CarregaListagem();
    void LerConfiguracaoListagem();
    QString SubstituiParametros(const QString& texto, QString* resumo);
    void ModoParametros(bool visivel);
    void MostraParametros();
    void ExecutaAutomatico();
    // Builds a new report from the entered values and shows it; false after the error dialog.
    bool RunReport();
    // The shown report's pages as a PDF (temporary name, renamed when whole).
    platform::Resultado ExportPDF(const QString& ficheiro);
    // The export screen for the shown report in the export menu's format; its own file name
    // is the launcher's Ficheiro made safe for a file.
    void ExportaDocumento(const QString& tipo, bool directo);
    // The listing's about box ("Sobre ..." on the card, ABOUT on the report toolbar).
    void MostraSobre();
    void Botao(int indice);

    // Printers offered, in the system's order, and the default one (tests give their own).
    static std::function<QStringList()>& FonteImpressoras();
    static std::function<QString()>& FonteImpressoraDefeito();

    QToolBar* TBar = nullptr;
    QStackedWidget* paginas = nullptr;
    QWidget* frVer = nullptr;
    QFrame* frMapa = nullptr;
    QLabel *lblTitulo = nullptr, *LisNum = nullptr, *LisVer = nullptr, *LisData = nullptr, *lblMsg = nullptr;
    QPushButton* btAbout = nullptr;
    QProgressBar* Barra = nullptr;
    QDateEdit* DtEmi = nullptr;
    QSpinBox* TmpCn = nullptr;
    QComboBox* ListaPrinters = nullptr;
    QWidget* frFiltro = nullptr;
    QPushButton* botao[4] = {};
    report::PainelVisualizador* painel = nullptr;
    PainelEmailListagem* frEmail = nullptr; // over the report after an e-mail run
    bool ExecucaoMail = false;
    // The e-mail texts completed from the report's data and shown in the panel.
    void PreencheEmail();
    std::vector<QWidget*> Entradas;
    QTimer TimerAuto;

    bool TemBlocoMail = false;
    QString MailPara, MailCc, MailBcc, MailAssunto, MailAnexo, MailMensagem;
    QStringList MailCampos;
    bool Carregada() const { return carregada_; }
    const ar2004ListaCfgMapa* Mapa() const { return mapa_.get(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void criaCampo(int u);
    std::unique_ptr<ar2004ListaCfgMapa> novoMapa(const QString& sql, const QString& resumo);
    std::unique_ptr<db::Connection> propria_; // before the processor's tables are dropped on it
    db::Connection* cn_ = nullptr;
    listagens::DefinicaoListagem def_;
    cls2004ListaFazSQL obCmdSQL;
    ConfiguracaoListagem cfg_;
    QString script_;
    std::unique_ptr<ar2004ListaCfgMapa> mapa_;
    bool carregada_ = false;
    bool filtrar_ = true;
};
