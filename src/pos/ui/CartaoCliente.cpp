/*
 * Builds the customer card's widgets and moves a FichaCliente to and from them. CarregaListas
 * fills the combos first, Mostra then selects among their entries, and Recolhe reads the widgets
 * back into the record. User edits arrive at marca, which emits Alterado unless EventosActivos is
 * off, as it is while Mostra writes. ActivaCampos sets the general editing mode and Aplica narrows
 * it by the consent state, so Aplica has to run after it. The widget arrays are indexed by the
 * same numbers as the arrays of FichaCliente, and those numbers must not be reordered.
 */
#include "pos/ui/CartaoCliente.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "widgets/TouchPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QStyle>
#include <QToolButton>

namespace {
QLabel* rotuloCartao(const QString& t, QWidget* p)
{
    auto* l = new QLabel(t, p);
    return l;
}
} // namespace

// Creates and places all widgets, then connects them; the combos stay empty until CarregaListas.
// antigo changes nothing but the wording of two check boxes. Every widget has a Qt parent that
// deletes it, so there is nothing to free by hand.
CartaoCliente::CartaoCliente(bool antigo, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Frficha"));
    setFrameShape(QFrame::StyledPanel);
    auto* raiz = new QGridLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    lblCodigo = rotuloCartao(QStringLiteral("Código :"), this);
    lblCodigo->setToolTip(QStringLiteral("Clique para alterar código"));
    lblCodigo->setCursor(Qt::PointingHandCursor);
    raiz->addWidget(lblCodigo, 0, 0);
    EcrCodigo = new QLineEdit(this);
    EcrCodigo->setMaxLength(10);
    btCodigo = new QToolButton(this);
    btCodigo->setObjectName(QStringLiteral("btCodigo"));
    btCodigo->setText(QStringLiteral("..."));
    btCodigo->setMinimumSize(36, 28);
    auto* codigo = new QHBoxLayout;
    codigo->setContentsMargins(0, 0, 0, 0);
    codigo->addWidget(EcrCodigo, 1);
    codigo->addWidget(btCodigo);
    ImgStatus = new QLabel(this);
    ImgStatus->setObjectName(QStringLiteral("ImgStatus"));
    ImgStatus->setToolTip(QStringLiteral("Alterações por gravar"));
    ImgStatus->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    ImgStatus->hide();
    codigo->addWidget(ImgStatus);
    raiz->addLayout(codigo, 0, 1);
    lblUser[0] = new QLabel(this);
    lblUser[1] = new QLabel(this);
    raiz->addWidget(rotuloCartao(QStringLiteral("Utilizador :"), this), 0, 2);
    raiz->addWidget(lblUser[0], 0, 3);
    raiz->addWidget(rotuloCartao(QStringLiteral("Última Alteração :"), this), 1, 2);
    raiz->addWidget(lblUser[1], 1, 3);
    // All text boxes are created together, since their numbers do not follow their place: box 0
    // goes beside the code in the header and the others are moved to the Geral page below.
    for (int i = 0; i < FichaCliente::NTxt; ++i) {
        EcrTxt[i] = new QLineEdit(this);
        EcrTxt[i]->setMaxLength(FichaCliente::LimiteTxt[i]);
        EcrTxt[i]->setMinimumHeight(26);
    }
    raiz->addWidget(rotuloCartao(QStringLiteral("Descrição :"), this), 1, 0);
    raiz->addWidget(EcrTxt[0], 1, 1);

    EcrTab = new QTabWidget(this);
    raiz->addWidget(EcrTab, 2, 0, 1, 4);
    raiz->setColumnStretch(1, 1);

    auto* geral = new QWidget(EcrTab);
    auto* g = new QGridLayout(geral);
    g->setVerticalSpacing(2);
    g->setContentsMargins(4, 4, 4, 4);
    struct Campo { int caixa; const char* rotulo; int linha, coluna, largura; };
    // caixa is the index in EcrTxt, followed by caption, row, column of the caption and columns
    // the box spans. {3, " C.Postal", 1, 2, 1} puts the caption at row 1, column 2 and box 3 in
    // column 3; the address spans columns 1 to 3.
    const Campo campos[] = {{1, " Morada", 0, 0, 3}, {2, " Localidade", 1, 0, 1}, {3, " C.Postal", 1, 2, 1}, {4, " NIF", 2, 0, 1},
                            {5, " Telefone 1", 3, 0, 1}, {7, " Telef.2", 3, 2, 1}, {8, " Telemovel", 4, 0, 1}, {9, " Fax", 4, 2, 1},
                            {11, " EMail", 5, 0, 1}, {6, " WEB", 5, 2, 1}, {10, " Observações", 6, 0, 3}};
    for (const Campo& c : campos) {
        g->addWidget(rotuloCartao(QString::fromUtf8(c.rotulo), geral), c.linha, c.coluna);
        // The box was created as a child of the card; as a child of the page it shows and hides
        // with its tab.
        EcrTxt[c.caixa]->setParent(geral);
        g->addWidget(EcrTxt[c.caixa], c.linha, c.coluna + 1, 1, c.largura);
    }
    for (int i = 0; i < FichaCliente::NCombo; ++i) {
        EcrCombo[i] = new QComboBox(geral);
        EcrCombo[i]->setMinimumHeight(26);
    }
    // Combo 4 is the country and sits beside the tax number, apart from the other four, because
    // ActivaCampos locks the two together.
    g->addWidget(rotuloCartao(QStringLiteral(" País"), geral), 2, 2);
    g->addWidget(EcrCombo[4], 2, 3);
    const char* const rotCombo[] = {" Classe", " Zona", " Vend.", " Pag."};
    for (int i = 0; i < 4; ++i) {
        // Two combos share a row: i = 3 gives row 8, caption in column 2 and combo in column 3.
        g->addWidget(rotuloCartao(QString::fromUtf8(rotCombo[i]), geral), 7 + i / 2, (i % 2) * 2);
        g->addWidget(EcrCombo[i], 7 + i / 2, (i % 2) * 2 + 1);
    }
    for (int i = 0; i < FichaCliente::NList; ++i) {
        EcrList[i] = new QComboBox(geral);
        EcrList[i]->setMinimumHeight(26);
    }
    // The price levels by the company's names, as the product card and the sale show them.
    const config::ConfigBase& cb = config::configBase();
    const QString precos[] = {cb.TxtPVP, cb.txtPvp1, cb.txtPvp2, cb.txtPvp3};
    const char* const precosPadrao[] = {"PVP", "Preço 1", "Preço 2", "Preço 3"};
    // The position in this list is the value kept in EcrListIndex, so a level without a company
    // name gets a standard caption and is not skipped, which would shift the levels after it.
    for (int i = 0; i < 4; ++i) EcrList[0]->addItem(precos[i].trimmed().isEmpty() ? QString::fromUtf8(precosPadrao[i]) : precos[i].trimmed());
    EcrList[1]->addItems({QStringLiteral("Escudos"), QStringLiteral("Euros"), QStringLiteral("Outra")});
    g->addWidget(rotuloCartao(QStringLiteral(" Preços"), geral), 9, 0);
    g->addWidget(EcrList[0], 9, 1);
    g->addWidget(rotuloCartao(QStringLiteral(" Desconto Fixo"), geral), 9, 2);
    EcrQuant = new QDoubleSpinBox(geral);
    EcrQuant->setLocale(widgets::localeNumeros());
    EcrQuant->setDecimals(2);
    // With the spin box's default minimum of 0, the fixed discount stays between 0 and 100.
    EcrQuant->setMaximum(100);
    g->addWidget(EcrQuant, 9, 3);

    // One caption for each flag number. Flag 2 has none and is hidden further down, but its box
    // exists so that Mostra and Recolhe carry its value through unchanged.
    const char* const flags[] = {"Activo", antigo ? "Cliente Final (suj. ao RGPD )" : "Cliente Final (suj RGPD )", "", "Estado 1", "Estado 2",
                                 "Actualizado", "Esquecer", antigo ? "Aceita Factura Electrónica" : "Aceita Fatura Eletrónica"};
    // Flags 0 and 1 each get a frame of their own because Aplica enables the frame and not the
    // box: in Qt a child of a disabled parent is disabled too, whatever its own setting.
    frActivo = new QFrame(geral);
    frCF = new QFrame(geral);
    auto* linhaFlags = new QHBoxLayout;
    for (int i = 0; i < FichaCliente::NFlag; ++i) {
        EcrFlag[i] = new QCheckBox(QString::fromUtf8(flags[i]), geral);
        EcrFlag[i]->setMinimumHeight(26);
    }
    // The company's names for the two states replace the standard captions when they are filled
    // in: StCli(1) names flag 3 and StCli(2) flag 4.
    EcrFlag[3]->setText(config::configBase().StCli(1).isEmpty() ? QStringLiteral("Estado 1") : config::configBase().StCli(1));
    EcrFlag[4]->setText(config::configBase().StCli(2).isEmpty() ? QStringLiteral("Estado 2") : config::configBase().StCli(2));
    auto* la = new QHBoxLayout(frActivo);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(EcrFlag[0]);
    auto* lc = new QHBoxLayout(frCF);
    lc->setContentsMargins(0, 0, 0, 0);
    lblSinal = new QLabel(QStringLiteral(" "), frCF);
    // Without the fill a label does not paint its Window colour, and the highlight set in Aplica
    // would not be seen.
    lblSinal->setAutoFillBackground(true);
    lc->addWidget(lblSinal);
    lc->addWidget(EcrFlag[1]);
    linhaFlags->addWidget(frActivo);
    linhaFlags->addWidget(frCF);
    linhaFlags->addWidget(EcrFlag[7]);
    g->addLayout(linhaFlags, 10, 0, 1, 4);
    auto* linhaSt = new QHBoxLayout;
    linhaSt->addWidget(EcrFlag[5]);
    linhaSt->addWidget(EcrFlag[3]);
    linhaSt->addWidget(EcrFlag[4]);
    linhaSt->addStretch();
    linhaSt->addWidget(rotuloCartao(QStringLiteral(" Moeda"), geral));
    linhaSt->addWidget(EcrList[1]);
    g->addLayout(linhaSt, 11, 0, 1, 4);
    EcrFlag[2]->hide();
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    EcrTab->addTab(geral, QStringLiteral("Geral"));

    auto* rgpd = new QWidget(EcrTab);
    auto* r = new QGridLayout(rgpd);
    // Each consent takes the row of its index, while the frame and the box below are fixed at rows
    // 4 and 5; more than four consents would overlap them.
    for (int k = 0; k < FichaCliente::NRGPD; ++k) {
        ChkRGPD[k] = new QCheckBox(config::configBase().RGPDAutorizaUse(k), rgpd);
        ChkRGPD[k]->setMinimumHeight(34);
        r->addWidget(ChkRGPD[k], k, 0, 1, 2);
    }
    frEsquecer = new QFrame(rgpd);
    frEsquecer->setFrameShape(QFrame::StyledPanel);
    auto* le = new QGridLayout(frEsquecer);
    // Flag 6 was created on the Geral page with the others and moves here, next to the date of the
    // request.
    EcrFlag[6]->setParent(frEsquecer);
    le->addWidget(EcrFlag[6], 0, 0);
    le->addWidget(rotuloCartao(QStringLiteral(" Pedido de esquecimento efectuado em"), frEsquecer), 1, 0);
    for (int i = 0; i < 2; ++i) {
        EcrData[i] = new QDateEdit(i == 1 ? static_cast<QWidget*>(frEsquecer) : rgpd);
        EcrData[i]->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        EcrData[i]->setMinimumHeight(26);
    }
    // Date 0 is not offered to the user, yet it stays alive to hold its value between Mostra and
    // Recolhe.
    EcrData[0]->hide();
    le->addWidget(EcrData[1], 1, 1);
    r->addWidget(frEsquecer, 4, 0, 1, 2);
    // Not stored: a user without permission 514 finds it cleared and disabled.
    chkComercial = new QCheckBox(QStringLiteral("Editar informações comerciais "), rgpd);
    chkComercial->setMinimumHeight(34);
    r->addWidget(chkComercial, 5, 0, 1, 2);
    r->setRowStretch(6, 1);
    EcrTab->addTab(rgpd, QStringLiteral("RGPD"));

    // textEdited, clicked and activated come from the user only, so setting these widgets from
    // code does not report a change.
    for (QLineEdit* e : EcrTxt) connect(e, &QLineEdit::textEdited, this, &CartaoCliente::marca);
    connect(EcrCodigo, &QLineEdit::textEdited, this, &CartaoCliente::marca);
    for (QCheckBox* c : EcrFlag) connect(c, &QCheckBox::clicked, this, &CartaoCliente::marca);
    connect(EcrFlag[1], &QCheckBox::clicked, this, &CartaoCliente::RGPDMudou);
    // Not connected to marca: ticking this box brings the consent rules up again but does not
    // report the card as changed.
    connect(chkComercial, &QCheckBox::clicked, this, &CartaoCliente::RGPDMudou);
    for (QCheckBox* c : ChkRGPD) {
        connect(c, &QCheckBox::clicked, this, &CartaoCliente::RGPDMudou);
        connect(c, &QCheckBox::clicked, this, &CartaoCliente::marca);
    }
    for (QComboBox* c : EcrCombo) connect(c, &QComboBox::activated, this, &CartaoCliente::marca);
    for (QComboBox* c : EcrList) connect(c, &QComboBox::activated, this, &CartaoCliente::marca);
    // These last two signals also fire when code sets the value, which is why Mostra has to switch
    // EventosActivos off.
    connect(EcrData[1], &QDateEdit::userDateChanged, this, &CartaoCliente::marca);
    connect(EcrQuant, &QDoubleSpinBox::valueChanged, this, &CartaoCliente::marca);
}

void CartaoCliente::marca()
{
    if (!EventosActivos) return;
    // sender() is valid only while a signal is being delivered, so marca must be reached through a
    // connection. CodigoEditado is true just while Alterado is being emitted for the code box; a
    // directly connected receiver can read it, a queued one would find it false again.
    CodigoEditado = sender() == EcrCodigo;
    emit Alterado();
    CodigoEditado = false;
}

// Refills each combo with entries whose data is the pair id, code, which Mostra searches and
// Recolhe returns. Clearing drops the current selection, so Mostra must be called again
// afterwards.
void CartaoCliente::CarregaListas(db::Connection& cn)
{
    struct Lista { const char* sql; };
    // The order is that of EcrCombo: customer type, zone, salesperson, payment mode, country. For
    // a country the ISO code is used, or CodPais where that is blank.
    const Lista listas[] = {{"SELECT IdTipoCliente AS Id, CodTipoCliente AS Cod, DescTipoCliente AS Descr FROM TipoCliente ORDER BY CodTipoCliente"},
                            {"SELECT IdZona AS Id, CodZona AS Cod, DescZona AS Descr FROM Zona ORDER BY CodZona"},
                            {"SELECT IdVendedor AS Id, CodVendedor AS Cod, NomeVendedor AS Descr FROM Vendedor ORDER BY CodVendedor"},
                            {"SELECT IdModPag AS Id, IdModPag AS Cod, IdModPag AS Descr FROM ModoPagamento ORDER BY IdModPag"},
                            {"SELECT IdPais AS Id, CASE WHEN LENGTH(TRIM(COALESCE(IsoPais, ''))) = 0 THEN CodPais ELSE IsoPais END AS Cod, "
                             "NomePais AS Descr FROM Paises ORDER BY NomePais, IdPais"}};
    for (int i = 0; i < FichaCliente::NCombo; ++i) {
        EcrCombo[i]->clear();
        // Entry 0 is what Mostra falls back to: Portugal for the country, and an empty choice for
        // the others.
        if (i == 4) EcrCombo[i]->addItem(QStringLiteral("PT - Portugal"), QStringList{QStringLiteral("0"), QStringLiteral("PT")});
        else EcrCombo[i]->addItem(QString(), QStringList{QString(), QString()});
        db::Recordset r = cn.OpenRecordset(QString::fromLatin1(listas[i].sql));
        // A list whose query fails keeps just its first entry, and the loading goes on with the
        // next one.
        for (; r.ok() && !r.Eof(); r.MoveNext()) {
            // Portugal already stands at the top with id 0, so its row in the table is passed over
            // to avoid listing it twice.
            if (i == 4 && r.Text("Cod").compare(QStringLiteral("PT"), Qt::CaseInsensitive) == 0) continue;
            EcrCombo[i]->addItem(r.Text("Cod") + QStringLiteral(" - ") + r.Text("Descr"), QStringList{r.Text("Id"), r.Text("Cod")});
        }
    }
}

void CartaoCliente::Mostra(const FichaCliente& f)
{
    // The earlier value is put back at the end instead of true, so a caller that had already
    // silenced the events keeps them silenced.
    const bool antes = EventosActivos;
    EventosActivos = false;
    EcrCodigo->setText(f.EcrCodigo);
    for (int i = 0; i < FichaCliente::NTxt; ++i) EcrTxt[i]->setText(f.EcrTxt[i]);
    // A date box cannot be empty, so a missing date shows as today.
    for (int i = 0; i < 2; ++i) EcrData[i]->setDate(f.EcrData[i].isValid() ? f.EcrData[i] : QDate::currentDate());
    EcrQuant->setValue(f.EcrQuant0);
    for (int i = 0; i < FichaCliente::NFlag; ++i) EcrFlag[i]->setChecked(f.EcrFlag[i] == 1);
    for (int i = 0; i < FichaCliente::NRGPD; ++i) ChkRGPD[i]->setChecked(f.ChkRGPD[i] == 1);
    for (int i = 0; i < FichaCliente::NCombo; ++i) {
        // Stays at entry 0 when nothing matches. The country is compared by its code without
        // regard to case, so "pt" finds "PT"; the other combos are compared by their id, exactly.
        int achado = 0;
        for (int k = 0; k < EcrCombo[i]->count(); ++k) {
            const QStringList d = EcrCombo[i]->itemData(k).toStringList();
            if (i == 4 ? d.value(1).compare(f.EcrCombo[4].codigo, Qt::CaseInsensitive) == 0 : d.value(0) == f.EcrCombo[i].valor) {
                achado = k;
                break;
            }
        }
        EcrCombo[i]->setCurrentIndex(achado);
    }
    // Keeps a stored index inside the list: with four price levels 7 becomes 3 and -1 becomes 0.
    // The clamp needs at least one entry, which the constructor gives both lists.
    for (int i = 0; i < FichaCliente::NList; ++i) EcrList[i]->setCurrentIndex(std::clamp(f.EcrListIndex[i], 0, EcrList[i]->count() - 1));
    lblUser[0]->setText(f.lblUser0);
    // Shown as every date of the screens is, day first; the card keeps the stored text.
    const QDate alterado = QDate::fromString(f.lblUser1.trimmed().left(10), Qt::ISODate);
    // A text that does not begin with a yyyy-mm-dd date is shown as it stands.
    lblUser[1]->setText(alterado.isValid() ? alterado.toString(QStringLiteral("dd-MM-yyyy")) : f.lblUser1);
    EventosActivos = antes;
}

// Overwrites only what the card lets the user hold. The user and last-change texts are not read
// back, so f should be the record that was shown, not a blank one.
void CartaoCliente::Recolhe(FichaCliente& f) const
{
    f.EcrCodigo = EcrCodigo->text();
    for (int i = 0; i < FichaCliente::NTxt; ++i) f.EcrTxt[i] = EcrTxt[i]->text();
    for (int i = 0; i < 2; ++i) f.EcrData[i] = EcrData[i]->date();
    f.EcrQuant0 = EcrQuant->value();
    for (int i = 0; i < FichaCliente::NFlag; ++i) f.EcrFlag[i] = EcrFlag[i]->isChecked() ? 1 : 0;
    for (int i = 0; i < FichaCliente::NRGPD; ++i) f.ChkRGPD[i] = ChkRGPD[i]->isChecked() ? 1 : 0;
    for (int i = 0; i < FichaCliente::NCombo; ++i) {
        // With no current entry the data is an empty list, and value() then gives empty strings
        // instead of reading past its end.
        const QStringList d = EcrCombo[i]->currentData().toStringList();
        f.EcrCombo[i] = {d.value(0), d.value(1)};
    }
    for (int i = 0; i < FichaCliente::NList; ++i) {
        f.EcrListIndex[i] = EcrList[i]->currentIndex();
        f.EcrListCount[i] = EcrList[i]->count();
    }
}

// Puts the consent state on the widgets, without deciding it. It must follow ActivaCampos, which
// sets all text boxes to one state and would undo the fields disabled here.
void CartaoCliente::Aplica(const FichaCliente::EstadoRGPD& e)
{
    for (int n : FichaCliente::CampoRGPD) {
        // A negative entry stands for no text box and must not be used as an index.
        if (n < 0) continue;
        // The consent rule only takes away: a field the card's mode turned off stays off.
        EcrTxt[n]->setEnabled(e.campo[n] && activos_);
        QPalette p = EcrTxt[n]->palette();
        p.setColor(QPalette::Base, e.campo[n] && activos_ ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
        EcrTxt[n]->setPalette(p);
    }
    for (int k = 0; k < FichaCliente::NRGPD; ++k) ChkRGPD[k]->setEnabled(e.consentimento[k]);
    // Flag 0 can be clicked only if both this frame and the box itself, set by ActivaCampos, are
    // enabled; the same goes for flag 1 and its frame.
    frActivo->setEnabled(e.activo);
    frCF->setEnabled(e.clienteFinal);
    QPalette p = lblSinal->palette();
    // Yellow marks the final customer flag when the state asks for it; otherwise the card's own
    // background returns. The check box takes the same palette but paints its background only
    // while highlighted.
    p.setColor(QPalette::Window, e.destaque ? QColor(255, 255, 0) : palette().color(QPalette::Window));
    lblSinal->setPalette(p);
    EcrFlag[1]->setAutoFillBackground(e.destaque);
    EcrFlag[1]->setPalette(p);
}

void CartaoCliente::ActivaCampos(bool e, bool nifTrancado)
{
    // Remembered for Aplica, which may run later and must not enable a box that this mode turned
    // off.
    activos_ = e;
    // The code box, its button and the RGPD boxes are not in the list, so their state is left
    // alone; Aplica sets that of the consents.
    QList<QWidget*> campos;
    for (QLineEdit* w : EcrTxt) campos << w;
    for (QDateEdit* w : EcrData) campos << w;
    campos << EcrQuant;
    for (QCheckBox* w : EcrFlag) campos << w;
    for (QComboBox* w : EcrCombo) campos << w;
    for (QComboBox* w : EcrList) campos << w;
    for (QWidget* w : campos) w->setEnabled(e);
    // The lock keeps the tax number focusable (read-only), the country fixed.
    EcrTxt[4]->setReadOnly(nifTrancado);
    if (e && nifTrancado) EcrCombo[4]->setEnabled(false);
    // Done last, and for each call, because the colours depend on both the mode and the lock.
    CoresCampos(e, nifTrancado);
}

void CartaoCliente::CoresCampos(bool e, bool nifTrancado)
{
    // Colours start from the application's palette and not from the widget's, which earlier calls
    // have already changed; otherwise a field could not get its normal look back.
    const QPalette sistema = QApplication::palette();
    QList<QWidget*> campos;
    for (QLineEdit* w : EcrTxt) campos << w;
    for (QDateEdit* w : EcrData) campos << w;
    campos << EcrQuant;
    for (QComboBox* w : EcrCombo) campos << w;
    for (QComboBox* w : EcrList) campos << w;
    for (QWidget* w : campos) {
        // The lock shows only while editing. A disabled card is Button with Dark text throughout;
        // when enabled, the tax number and country take the Window colour if locked, and the other
        // fields keep Base.
        const bool trancado = e && nifTrancado && (w == EcrTxt[4] || w == EcrCombo[4]);
        QPalette p = w->palette();
        const QColor fundo = !e ? sistema.color(QPalette::Button) : trancado ? palette().color(QPalette::Window) : sistema.color(QPalette::Base);
        const QColor letra = e ? sistema.color(QPalette::ButtonText) : sistema.color(QPalette::Dark);
        // Set for the three groups alike, so that a disabled field shows the colours chosen here
        // and not the style's own greyed ones.
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(g, QPalette::Base, fundo);
            p.setColor(g, QPalette::Text, letra);
        }
        w->setPalette(p);
        // A combo's line edit takes the same colours.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->setPalette(p);
    }
}
