#pragma once
#include <QDialog>
#include <array>

class ClsListaProd;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
namespace db { class Connection; }

// "Configuração e Filtros em Produtos": edits a product list filter before the button list
// editor fills its product list from it, with the filter's own SQL condition, the list of
// columns it may name and a test of that condition on AdoCn. The opener sets Dados and AdoCn,
// shows it modally and reads bOk. Nothing is checked beyond "Testar SQL". UI thread only.
class FrmFiltroProduto : public QDialog {
    Q_OBJECT
public:
    FrmFiltroProduto(ClsListaProd* dados, db::Connection* cn, QWidget* parent = nullptr);

    db::Connection* AdoCn;
    ClsListaProd* Dados;
    bool bOk = false;

    void Executar();
    void Abandonar();
    void CarregarColunas();
    void Inserir();
    bool TestarSQL();

    QCheckBox* chkGrava;
    QTabWidget* tabs;
    QLineEdit *txtProdDe, *txtProdA, *txtFamDe, *txtFamA, *txtClasseDe, *txtClasseA;
    QCheckBox *chkFamilia, *chkClasse;
    QPlainTextEdit* EcrTxtSQL;
    QListWidget* ListaCampos;
    std::array<QComboBox*, 2> EcrCombGrupo{};
    std::array<QComboBox*, 2> EcrCombOrd{};
    std::array<QComboBox*, 3> EcrTipoOrdem{};
    QComboBox* EcrCombDesc;
    QComboBox* EcrCombOrdenar;
    QComboBox* EcrCombAtalho;

private:
    void grupoEscolhido(int nivel, int i);
};
