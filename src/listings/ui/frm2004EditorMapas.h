#pragma once
#include "listings/text/FicheiroListagemTexto.h"

#include <QMainWindow>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace db {
class Connection;
}

// "Editor de Relatorios": supervisors create, open, change and save text listing files and the
// printer definitions they print with. The bands take fields of the SQL's result, totals,
// company fields and printer controls at the cursor; the SQL is edited in the listing SQL editor
// and tried on the company database to list the result's columns.
class frm2004EditorMapas : public QMainWindow {
    Q_OBJECT
public:
    explicit frm2004EditorMapas(QWidget* parent = nullptr);

    bool Master = false;
    db::Connection* AdoCn = nullptr; // the SQL test's connection (none: one of its own)
    QString Pasta;                   // the program folder (printer definitions)

    void LimpaEditor();
    void NovaListagem();
    void AbrirListagem();
    bool LerFicheiroListagem(const QString& caminho);
    bool GravarListagem(bool pedeNome);
    bool GravarFicheiroListagem(const QString& caminho);
    void TestarComandoSQL();
    void InserirNaBanda(QPlainTextEdit* caixa, bool total, const QString& texto);
    void AdicionaTotal();   // "T."
    void ApagaTotal(int g); // Delete in a totals list
    void EditarSQL();
    bool FecharEditor();

    FicheiroListagemTexto Modelo() const;
    void MostraModelo(const FicheiroListagemTexto& f);
    bool Alterada() const { return alterada_; }
    const QString& FicheiroActual() const { return ficheiro_; }

    QTabWidget *ssTabBase = nullptr, *ssTabCab = nullptr, *ssTabLinha = nullptr, *ssTabRoda = nullptr;
    std::array<QPlainTextEdit*, 4> EditCab{}, EditLinha{}, EditRoda{};
    std::array<QComboBox*, 4> EcrGrupo{};
    std::array<QListWidget*, 4> EditTot{};
    QListWidget* ListCampo = nullptr;
    QLineEdit* EcrCampo = nullptr;
    QPushButton *btTot = nullptr, *BtSql = nullptr, *LoadImpressora = nullptr;
    QPlainTextEdit* EcrSQL = nullptr;
    std::array<QLineEdit*, 5> EcrTxt{};
    QCheckBox* EcrFlag = nullptr;
    QLineEdit* EcrImp = nullptr;
    QPlainTextEdit* EditImpressora = nullptr;
    QLabel *lblStatus = nullptr, *lblFile = nullptr;
    QPlainTextEdit* CaixaActiva = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString pasta() const;
    void renumera(int g);
    QString ficheiro_;
    bool novo_ = true;
    bool alterada_ = false;
    bool carregando_ = false;
};
