#pragma once
#include <QDialog>
#include <array>

class ClsListaMesa;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// "Configuração e Filtros em Mesas": edits a table list filter before the button list editor
// fills its tables list from it. The opener sets Dados, shows it modally and reads bOk
// ("Executar" true, "Abandonar" false). Nothing is checked: choices and ranges are taken as
// typed. UI thread only.
class FrmFiltroMesas : public QDialog {
    Q_OBJECT
public:
    explicit FrmFiltroMesas(ClsListaMesa* dados, QWidget* parent = nullptr);

    ClsListaMesa* Dados;
    bool bOk = false;

    void Executar();
    void Abandonar();

    QCheckBox* chkGrava;
    QTabWidget* tabs;
    QLineEdit *txtMesaDe, *txtMesaA, *txtGrupoDe, *txtGrupoA, *txtLocalDe, *txtLocalA;
    QCheckBox *chkGrupo, *chkLocal;
    std::array<QComboBox*, 1> EcrCombGrupo{};
    std::array<QComboBox*, 2> EcrCombOrd{};
    std::array<QComboBox*, 2> EcrTipoOrdem{};
    QComboBox* EcrCombDesc;

private:
    void grupoEscolhido(int i);
};
