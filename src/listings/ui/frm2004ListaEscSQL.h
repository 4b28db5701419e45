#pragma once
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class QToolBar;
class cls2004ListaProp;
namespace db {
class Connection;
}

// "Editor de Comandos SQL": a listing's script edited behind its password, with statement,
// expression and marker templates, a browser of the company's tables and columns, a test query
// that is always rolled back, and the export of the script as text-listing SQL lines shown in
// the text viewer. OK writes the box's text back into the listing; a script left untouched comes
// back exactly as it was given, line ends included.
class frm2004ListaEscSQL : public QDialog {
    Q_OBJECT
public:
    // cn: the connection the browser and the test query use (none: the program's main string).
    explicit frm2004ListaEscSQL(cls2004ListaProp* lista, db::Connection* cn = nullptr, QWidget* parent = nullptr);
    ~frm2004ListaEscSQL() override;

    cls2004ListaProp* myLista;
    bool bOk = false;
    // The folder Tmp_File.txt is written to (default: the program folder).
    QString Pasta;

    void Confirmar();      // Botao(0)
    void Abandonar();      // Botao(1)
    void NovaSenha();      // btSenha
    void InsereTexto(const QString& texto); // at the caret of the script box, replacing its selection
    void InsereComando();  // btCmd(0)
    void InsereExpressao(); // btCmd(1)
    void Letra(int i);     // brLetra(0..4)
    void CarregaTabelas(); // LoadTab
    void CarregaCampos();  // ListaTabelas click
    void TestaSQL();       // btSel
    void Exportar();       // btExport
    void Aceitar();        // OK, GRAVAR
    void Cancelar();       // Cancel, ANULAR
    // The export's lines of a script: "#SL:" and each CR LF piece, CR and LF removed.
    static QByteArray LinhasExportacao(const QString& script);
    // What OK gives back for the box's text: the given script when nothing changed, else the
    // text with the line ends the given script used.
    QString TextoFinal() const;
    bool Alterado() const { return alterado_; }
    bool EmEdicao() const;

    QToolBar* TBar = nullptr;
    QStackedWidget* estados = nullptr; // frAccesso / frEntrada
    QTabWidget* tab = nullptr;
    QPlainTextEdit* TxtCmd = nullptr;
    QPlainTextEdit* TxtSQL = nullptr;
    QListWidget* ListaCmds[2] = {};
    QPushButton* btCmd[2] = {};
    QPushButton* brLetra[5] = {};
    QPushButton *btVaiSQL = nullptr, *btSaiSQL = nullptr, *btExport = nullptr, *btSenha = nullptr, *OKButton = nullptr,
                *CancelButton = nullptr, *LoadTab = nullptr, *btSel = nullptr;
    QComboBox* ListaTabelas = nullptr;
    QListWidget* ListaCampos = nullptr;
    QSpinBox* NumSeg = nullptr;
    QTableWidget* GridEX1 = nullptr;
    QLineEdit *txtSenha = nullptr, *txtConf = nullptr;
    QLabel* lblConf = nullptr;
    QPushButton* Botao[2] = {};

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void mostraEdicao();
    void mostraSenha(bool nova);
    db::Connection& ligacao();

    db::Connection* cn_ = nullptr;
    std::unique_ptr<db::Connection> propria_;
    QString original_;
    short nTentativas_ = 0;
    bool alterado_ = false;
    bool fechando_ = false;
    bool novaSenha_ = false;
};
