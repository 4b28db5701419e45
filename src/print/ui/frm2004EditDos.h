#pragma once
#include "print/CatalogoModelos.h"
#include "print/ModeloPCF.h"

#include <QDialog>
#include <array>
#include <vector>

class QAction;
class QFrame;
class QGroupBox;
class QStackedWidget;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
namespace db { class Connection; }

// The text-template editor: one template at a time with its kind, its eighteen command slots
// and its printer definition; it inserts line tags, fields, company fields and printer
// controls at the caret, previews the template and tests a command on the station's own
// connection. Templates are read and written by ModeloPCF, the printers' own reader.
class frm2004EditDos : public QDialog {
    Q_OBJECT
public:
    // cn: the station's connection, on which the SQL test runs (none: the test reports it).
    explicit frm2004EditDos(db::Connection* cn = nullptr, QWidget* parent = nullptr);

    // The default printer definition of a new template.
    static QString DefinicaoPorOmissao();

    void NovoModelo();
    void AbrirModelo();
    bool GravarModelo();
    bool GravarModeloComo();
    // Opens the file directly (what Open does after its dialog).
    void AbreFicheiro(const QString& caminho);
    void EscolheTipo(int indice);
    void InsereTexto(const QString& texto);
    void InsereCampo(int linha);
    void InsereLinha(int linha);
    void VisualizarModelo();
    void FechaVisualizacao();
    void TestarSQL();

    // Help of the editor ("EditorDos" in the program folder): the screen's topic, the
    // printer definition's, and the template text's, which is the kind's (50001 to 50006).
    static constexpr int AjudaEcra = 50000;
    static constexpr int AjudaDefinicao = 50010;
    int TopicoAjuda(const QObject* controlo) const;
    void Ajuda(int topico);

    // State, for the screens that open it and for tests.
    QString caminhoModelo() const { return caminhoPcf_; }
    QString caminhoDefinicao() const { return caminhoTxt_; }
    QString tipo() const { return tipo_; }
    bool novo() const { return novo_; }
    bool alterado() const { return alterado_; }
    bool aVisualizar() const { return verOn_; }
    const std::array<QString, ModeloPCF::NComandos>& comandos() const { return comandos_; }

    QPlainTextEdit* EcraPcf = nullptr;
    QPlainTextEdit* EcrVerPcf = nullptr;
    QPlainTextEdit* EcraTxt = nullptr;
    QPlainTextEdit* TxtSQL = nullptr;
    QTableWidget* GridLinhas = nullptr;
    QTableWidget* GridCampos = nullptr;
    QTabWidget* sstabModelos = nullptr;
    QListWidget* ListCmdA = nullptr;
    QPushButton* BtSql[2] = {nullptr, nullptr};
    QPushButton* Command1 = nullptr;
    QPushButton* BtFechaVer = nullptr;
    QLabel* LblModelo = nullptr;
    QGroupBox* FrTipoModelo = nullptr;
    QFrame* FrTxt = nullptr;
    QPushButton* LblAjudaTxt = nullptr; // "Click" para Obter Ajuda
    std::array<QRadioButton*, 6> OptTpModelo{};

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montaEcra();
    void preencheGrelhas();
    void limpaGrelhas();
    void mostraCaminho();
    bool escreveFicheiros();
    bool perguntaGravar(bool comCancelar, bool* cancelado);
    void procura(const QString& texto);
    void mudaSeparador(int i);
    void mostraSlot(int i);

    db::Connection* cn_;
    QString caminhoPcf_, caminhoTxt_, tipo_;
    std::array<QString, ModeloPCF::NComandos> comandos_;
    std::vector<CatalogoModelos::CampoTipo> campos_;
    std::vector<CatalogoModelos::LinhaTipo> linhas_;
    bool novo_ = true, alterado_ = false, verOn_ = false, aCarregar_ = false;
    int posPesquisa_ = 1;
    int topicoPcf_ = AjudaEcra;
    QToolBar* barra_ = nullptr;
    QStackedWidget* pilhaTopo_ = nullptr;
};
