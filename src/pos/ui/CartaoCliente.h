#pragma once
#include "pos/FichaCliente.h"

#include <QFrame>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace db { class Connection; }

// The customer card of both touch customer screens: its controls (named and indexed as the
// card's values in FichaCliente), filled from the card and read back into it. Change events
// mark the card changed only while EventosActivos is on, so filling it never counts as an
// edit. Pages "Geral" and "RGPD" in EcrTab.
class CartaoCliente : public QFrame {
    Q_OBJECT
public:
    explicit CartaoCliente(bool antigo, QWidget* parent = nullptr);

    QLineEdit* EcrCodigo = nullptr;
    QToolButton* btCodigo = nullptr; // types the code on the keyboard dialog
    QCheckBox* chkComercial = nullptr; // "Editar informações comerciais "
    QLabel* lblCodigo = nullptr;     // "Código :": a click asks to give the customer another code
    std::array<QLineEdit*, FichaCliente::NTxt> EcrTxt{};
    std::array<QDateEdit*, 2> EcrData{};
    QDoubleSpinBox* EcrQuant = nullptr;
    std::array<QCheckBox*, FichaCliente::NFlag> EcrFlag{};
    std::array<QCheckBox*, FichaCliente::NRGPD> ChkRGPD{};
    std::array<QComboBox*, FichaCliente::NCombo> EcrCombo{};
    std::array<QComboBox*, FichaCliente::NList> EcrList{};
    std::array<QLabel*, 2> lblUser{};
    QLabel* lblSinal = nullptr;
    QFrame *frCF = nullptr, *frActivo = nullptr, *frEsquecer = nullptr;
    QTabWidget* EcrTab = nullptr;
    bool EventosActivos = false;
    // While Alterado is emitted: the edit was in the code box.
    bool CodigoEditado = false;
    // Shown while the card holds changes not yet saved or a code not yet looked up.
    QLabel* ImgStatus = nullptr;

    // The card's fields on or off by the card's mode (the code box, the consent boxes and
    // "Editar informações comerciais " are not touched). nifTrancado: the fiscal rule keeps the
    // tax number read-only and the country fixed, in the card's own back colour.
    void ActivaCampos(bool e, bool nifTrancado);
    void CoresCampos(bool e, bool nifTrancado);
    bool CamposActivos() const { return activos_; }

    // The combos' rows (classes, zones, sellers, payment ways, countries) read on cn.
    void CarregaListas(db::Connection& cn);
    void Mostra(const FichaCliente& f);
    void Recolhe(FichaCliente& f) const;
    void Aplica(const FichaCliente::EstadoRGPD& e);

signals:
    void Alterado();
    void RGPDMudou();

private:
    void marca();
    bool activos_ = true;
};
