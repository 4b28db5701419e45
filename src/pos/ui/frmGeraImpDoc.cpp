/*
 * Lets the operator pick a stored document by type and number, then print or show it, turn it into
 * another type, credit it, or hand it back to the caller. An origin button fixes the type and
 * PedeNumero asks for the number. PesquisaDocumento then sets DocumentoID and enables the actions
 * that document allows, and Accao runs the chosen one. Converting and crediting need a second
 * choice, a destination type, which leads into geraDocumento. The button tags tie these steps
 * together: they say which station slot or extra type a button stands for, so CarregaTipos must
 * run before anything that reads them. All database work goes through the dialog's own connection.
 */
#include "pos/ui/frmGeraImpDoc.h"
#include "db/CausaLigacao.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "posting/cls06Regra.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "config/ConfigBase.h"
#include "pos/GeraDocumento.h"
#include "pos/clsSessao.h"
#include "pos/till/Devolucao.h"
#include "pos/ui/frmSelClienteNew.h"
#include "pos/ui/frmfazerNC.h"
#include "pos/ui/EcraCaixa.h"
#include "print/RotinasImpressao.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/FrmQtValor.h"
#include "widgets/HotButton2a.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

using widgets::HotButton2a;

namespace {

void avisoGeraImp(const QString& texto) { DV2004RotinasBase::MostraInfo(texto, QStringLiteral("Dorvamelix"), 1); }

// Hover and pressed colours are set equal to the normal ones, so a button keeps one look whatever
// the pointer does.
void coresBotao(HotButton2a* b, quint32 fundo, quint32 texto)
{
    b->setBackColor(fundo);
    b->setHotBackColor(fundo);
    b->setDownBackColor(fundo);
    b->setTextColor(texto);
    b->setHotTextColor(texto);
    b->setDownTextColor(texto);
}

HotButton2a* botaoGeraImp(const QString& texto, QWidget* pai)
{
    auto* b = new HotButton2a(pai);
    b->setText(texto);
    QFont f = b->font();
    f.setPointSize(11);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// The print dispatch of the reprint screen: the type's own template and printer unless given.
void imprimeGeraImp(Cls2004Numeracao& tipo, const QString& filtro, qint16 kind, const QString& modelo, const QString& impressora)
{
    qint16 k = kind;
    QString email, ficheiro;
    bool pagina = postoActual().PageByPage();
    impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, filtro, k, QStringLiteral("IdDocumento"), modelo, impressora, false, QString(),
                                                         QString(), -1, -1, email, ficheiro, false, 0, Currency(0), true, true, -1, pagina));
}

} // namespace

// Builds the controls first, then opens the connection, and draws last, because DesenhaEcra
// queries the database to fill the type buttons.
frmGeraImpDoc::frmGeraImpDoc(QWidget* parent) : QDialog(parent)
{
    using EcraCaixa::px;
    setWindowTitle(QStringLiteral("Imprimir ou Gerar Documento"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    // Imprime, EscolheCliente and PedeMotivo are replaceable members: the flow calls them instead
    // of the dialogs and the print routine directly, so another caller can put its own functions
    // in their place.
    Imprime = imprimeGeraImp;
    // The picker is a shared instance, so title, connection and target record are set again on
    // each call. It is given the address of the caller's ficha, and a Resposta other than 0 counts
    // as a choice made.
    EscolheCliente = [this](clsFichaEntidade& ficha, const QString& titulo) {
        frmSelClienteNew& f = frmSelClienteNew::instancia();
        f.Titulo = titulo;
        f.AdoCn = cn_.get();
        f.Dados = &ficha;
        f.ShowEcran(this, false);
        return f.Resposta != 0;
    };
    // The reason is written to motivo even when the form is refused; geraDocumento uses it only
    // when the result is true.
    PedeMotivo = [this](const clsFichaEntidade& ficha, const QString& documento, Currency total, short& motivo) {
        frmfazerNC f(this);
        f.ClienteNIF = ficha.mNCtrEntidade();
        f.ClienteNome = ficha.mNomeEntidade();
        f.DocumentoFT = documento;
        f.ValorFT = total;
        f.exec();
        motivo = f.MotivoNC;
        return f.Resposta;
    };
    resize(px(10200), px(7200));

    lblTitulo = EcraCaixa::titulo(QStringLiteral("Imprimir ou Gerar Documento"), this, QRect(px(60), px(60), px(10080), px(450)));
    LblBaseInf = EcraCaixa::titulo(QStringLiteral("Documento de Origem"), this, QRect(px(60), px(570), px(3300), px(450)));
    LblBaseGera = EcraCaixa::titulo(QStringLiteral("Gerar Documento"), this, QRect(px(3480), px(570), px(3300), px(450)));
    FrOrigem = EcraCaixa::moldura(this, QRect(px(60), px(1080), px(3300), px(4200)));
    FrDestino = EcraCaixa::moldura(this, QRect(px(3480), px(1080), px(3300), px(4200)));
    // The handlers capture the position of the button, not a document type. The type is looked up
    // through the tag at click time, since CarregaTipos decides what each position holds.
    for (int i = 0; i < 9; ++i) {
        OptDoc[size_t(i)] = botaoGeraImp(QString(), FrOrigem);
        OptDocGera[size_t(i)] = botaoGeraImp(QString(), FrDestino);
        connect(OptDoc[size_t(i)], &HotButton2a::clicked, this, [this, i] { EscolheOrigem(i); });
        connect(OptDocGera[size_t(i)], &HotButton2a::clicked, this, [this, i] { EscolheDestino(i); });
    }
    LblInf = EcraCaixa::titulo(QString(), this, QRect(px(60), px(5400), px(3300), px(450)));
    LblGera = EcraCaixa::titulo(QString(), this, QRect(px(3480), px(5400), px(3300), px(450)));
    EcrNumero = new QLineEdit(this);
    EcrNumero->setGeometry(px(60), px(5940), px(2300), px(720));
    EcrNumero->setAlignment(Qt::AlignCenter);
    // Typing is blocked: the number comes in through the numeric pad, opened by btNum or by a
    // click on the field itself, which eventFilter catches.
    EcrNumero->setReadOnly(true);
    EcraCaixa::letraGrande(EcrNumero);
    EcrNumero->installEventFilter(this);
    btNum = EcraCaixa::botao(QStringLiteral("Nº"), QStringLiteral("NUM"), this, QRect(px(2420), px(5940), px(940), px(720)));
    connect(btNum, &widgets::BtnEnh::clicked, this, &frmGeraImpDoc::PedeNumero);
    Barra = new QProgressBar(this);
    Barra->setGeometry(px(3480), px(5940), px(3300), px(720));
    Barra->hide();

    Regua = EcraCaixa::moldura(this, QRect(px(6900), px(570), px(3240), px(6570)));
    // The position in this array is the action code that Accao switches on and that the enabling
    // code uses. Moving a caption here would put it on another action; the order on screen is set
    // in PosicionaBotoesAccao.
    const char* legendas[8] = {"Imprimir\nDocumento", "Transformar\nFatura", "Gerar \nNota Crédito", "Cancelar\nOperação",
                               "Terminar", "Visualizar \nDocumento", "Importar p/ \nNota Crédito", "Gerar Vale\nde Desconto"};
    for (int i = 0; i < 8; ++i) {
        BtAccao[size_t(i)] = botaoGeraImp(QString::fromUtf8(legendas[i]), this);
        connect(BtAccao[size_t(i)], &HotButton2a::clicked, this, [this, i] { Accao(i); });
    }

    // Load: a connection of the screen's own, the rules object on it, then the screen.
    bNcParcial = false;
    cn_ = std::make_unique<db::Connection>();
    const auto& v = DV2004RotinasBase::Valores();
    // The timeouts are set before Open so that the opening itself already runs under the
    // configured limit.
    cn_->ConnectionTimeout = v.TempoLigacao;
    cn_->CommandTimeout = v.TempoComando;
    if (!cn_->Open(v.LigacaoPrincipal))
        DV2004RotinasBase::MostraErro(QStringLiteral("Imprimir ou Gerar Documento"), cn_->lastErrorNumber(), cn_->lastError());
    regras_ = std::make_unique<cls06Regra>();
    // The rules object gets a plain pointer; cn_ keeps ownership, so the connection must not be
    // replaced while regras_ is in use.
    regras_->setAdoCn(cn_.get());
    DesenhaEcra();
}

// Defined here rather than left implicit because destroying the unique_ptr members needs the full
// connection and rules types, which this file includes.
frmGeraImpDoc::~frmGeraImpDoc() = default;

// While the field is enabled, releasing the mouse on it opens the pad and gaining focus selects
// its text. The event is passed on in every case, so the field's normal handling still takes
// place.
bool frmGeraImpDoc::eventFilter(QObject* o, QEvent* e)
{
    if (o == EcrNumero && EcrNumero->isEnabled()) {
        if (e->type() == QEvent::MouseButtonRelease) PedeNumero();
        else if (e->type() == QEvent::FocusIn) EcrNumero->selectAll();
    }
    return QDialog::eventFilter(o, e);
}

// The order matters: LimparOperacao reads the tags that CarregaTipos writes, and it also sets the
// LblInf text, so the initial "DOCUMENTO" has to be written after it.
void frmGeraImpDoc::DesenhaEcra()
{
    const clsPostoVenda& p = postoActual();
    EcraCaixa::cores(this, 31, 32);
    for (QLabel* l : {lblTitulo, LblGera, LblInf, LblBaseInf, LblBaseGera}) EcraCaixa::cores(l, 33, 34);
    for (QFrame* f : {FrOrigem, FrDestino, Regua}) EcraCaixa::cores(f, 31, 32);
    for (auto* lista : {&OptDoc, &OptDocGera})
        for (HotButton2a* b : *lista) {
            coresBotao(b, quint32(p.CorTouch(31)), quint32(p.CorTouch(32)));
            b->setDepth(p.BT_Depth(4));
            b->setBorderVisible(p.BT_BorderVisible(4));
            b->setBorderColor(quint32(p.CorTouch(66)));
        }
    PosicionaBotoesAccao();
    CarregaTipos(OptDoc, FrOrigem, false);
    CarregaTipos(OptDocGera, FrDestino, true);
    LimparOperacao();
    btNum->setEnabled(false);
    EcrNumero->setEnabled(false);
    LblInf->setText(QStringLiteral("DOCUMENTO"));
}

void frmGeraImpDoc::PosicionaBotoesAccao()
{
    // The voucher button is shown only when the station has a voucher document type. The strip is
    // then split in 8 rows instead of 7: at 800 pixels high, a row gets 100 pixels with it and 114
    // without.
    const bool vale = postoActual().DocVDE() != 0;
    const int altura = Regua->height() / (vale ? 8 : 7);
    // Top to bottom: view, print, convert, credit note, import, voucher, cancel, finish. The
    // numbers are the action codes, which stay the same whatever the place on screen.
    const int ordem[8] = {5, 0, 1, 2, 6, 7, 3, 4};
    int linha = 0;
    for (int i : ordem) {
        HotButton2a* b = BtAccao[size_t(i)];
        coresBotao(b, BtAccao[0]->BackColor(), BtAccao[0]->TextColor());
        if (i == 7 && !vale) {
            b->hide();
            continue;
        }
        b->setGeometry(Regua->x(), Regua->y() + linha * altura, Regua->width(), altura - EcraCaixa::px(45));
        // Advances only for a button that was placed, so a hidden voucher button leaves no gap in
        // the strip.
        ++linha;
    }
}

// Fills the buttons from the top and writes the tag the rest of the screen relies on: 0 to 8 is a
// station slot, 100 and up is an index into outrosTipos_ plus 100, and -1 is an unused button.
void frmGeraImpDoc::CarregaTipos(std::array<HotButton2a*, 9>& botoes, QFrame* frame, bool destino)
{
    const clsPostoVenda& p = postoActual();
    int cheios = 0;
    for (short s = 0; s < 9; ++s) {
        const int saft = p.TipoDocSAFT(s);
        // A slot without a type is skipped, as is one whose SAFT code is not accepted. Code 4,
        // which ActivaTiposDestino treats as the credit note, is accepted as a destination but not
        // as an origin.
        if (p.TipoDocID(s) == 0 || !(saft == 1 || saft == 19 || saft == 27 || (destino && saft == 4))) continue;
        HotButton2a* b = botoes[size_t(cheios++)];
        b->setText(p.TipoDocDescricao(s));
        // Destinations start disabled; ActivaTiposDestino enables the fitting ones once convert or
        // credit note has been chosen.
        b->setEnabled(!destino);
        b->show();
        b->setBorderVisible(false);
        b->setTag(QString::number(s));
    }
    // As an origin, every stored sale document stays reachable: the sale types of stored
    // documents the station no longer sells (its FS once it sells FT) follow its own.
    if (!destino) {
        // Emptied before refilling because the tags from 100 up are positions in this list.
        outrosTipos_.clear();
        // Slots 9 to 11 get no button in the loop above, but their types are listed here too, so
        // they do not come back as extra types.
        QList<qint32> doPosto;
        for (short s = 0; s <= 11; ++s) doPosto << p.TipoDocID(s);
        // The station's own types are already placed at this point, so a failed query is reported
        // and the screen goes on with those.
        try {
            for (db::Recordset rs = cn_->Query(QStringLiteral("SELECT T.IdTipoDoc AS Id, T.DesTipoDoc AS Descricao FROM TipoDocumento AS T "
                                                              "WHERE T.DestTipoDoc = 1 AND T.TipoDoc = 0 AND T.SAFTTipoDoc IN (1, 19, 27) AND EXISTS "
                                                              "(SELECT 1 FROM Documento AS D WHERE D.IdTipoDoc = T.IdTipoDoc) ORDER BY T.IdTipoDoc"));
                 !rs.Eof() && cheios < 9; rs.MoveNext()) {
                const qint32 id = qint32(rs.Long(QStringLiteral("Id")));
                if (doPosto.contains(id)) continue;
                HotButton2a* b = botoes[size_t(cheios++)];
                b->setText(rs.Text(QStringLiteral("Descricao")).trimmed());
                b->setEnabled(true);
                b->show();
                b->setBorderVisible(false);
                // The tag is taken before the entry is appended, so it matches the entry's index:
                // the first extra type gets 100 and is outrosTipos_[0], the second gets 101.
                b->setTag(QString::number(100 + int(outrosTipos_.size())));
                outrosTipos_.emplace_back(id, b->text());
            }
        } catch (const db::DbError& e) {
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR OS TIPOS DE DOCUMENTOS"), e.number(), e.description());
        }
    }
    // The remaining buttons are hidden and tagged -1, which the click handlers and LimparOperacao
    // take as "no type here".
    for (int i = cheios; i < 9; ++i) {
        botoes[size_t(i)]->hide();
        botoes[size_t(i)]->setTag(QStringLiteral("-1"));
    }
    if (!destino) nomeiaSeries(botoes, cheios);
    if (cheios > 0) {
        // The buttons in use share the whole frame: 4 types in 400 pixels get 100 each, less a
        // small gap. The check on cheios avoids a division by zero when no type qualifies.
        const int h = frame->height() / cheios;
        for (int i = 0; i < cheios; ++i) botoes[size_t(i)]->setGeometry(0, i * h, frame->width(), h - EcraCaixa::px(45));
    }
}

void frmGeraImpDoc::nomeiaSeries(const std::array<HotButton2a*, 9>& botoes, int cheios)
{
    // Two types of one name (a till's own series beside the company's): each named with its
    // series, so the operator knows where the number is looked for.
    QHash<QString, int> vezes;
    // Names are counted before any is changed. With two buttons "Fatura", the first becomes
    // "Fatura (série A)" and the second, still "Fatura", is still found with a count of 2 and gets
    // its own series.
    for (int i = 0; i < cheios; ++i) ++vezes[botoes[size_t(i)]->text()];
    for (int i = 0; i < cheios; ++i) {
        HotButton2a* b = botoes[size_t(i)];
        if (vezes.value(b->text()) < 2) continue;
        const int tag = int(platform::Val(b->Tag()));
        const qint32 id = tag >= 100 ? outrosTipos_[size_t(tag - 100)].first : postoActual().TipoDocID(short(tag));
        try {
            const QString serie = cn_->Scalar(QStringLiteral("SELECT SerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {id}).toString().trimmed();
            // Without a series there is nothing to add, and the button keeps its plain name.
            if (serie.isEmpty()) continue;
            const QString texto = QStringLiteral("%1 (série %2)").arg(b->text(), serie);
            b->setText(texto);
            // The stored name follows the caption, because EscolheOrigem shows the stored one in
            // LblInf for these types.
            if (tag >= 100) outrosTipos_[size_t(tag - 100)].second = texto;
        } catch (const db::DbError&) {
            // The name alone, as before.
        }
    }
}

// Returns the screen to the choice of an origin type, with the number and the destination side
// closed. It resets the controls only: DocumentoID and idTipoActual_ keep their values until the
// next choice or search.
void frmGeraImpDoc::LimparOperacao()
{
    EcrNumero->clear();
    EcrNumero->setEnabled(false);
    LblInf->setText(QStringLiteral("Indicar Documento..."));
    LblGera->clear();
    btNum->setEnabled(false);
    FrOrigem->setEnabled(true);
    FrDestino->setEnabled(false);
    for (HotButton2a* b : OptDocGera) {
        b->setEnabled(false);
        b->setBorderVisible(false);
    }
    for (HotButton2a* b : OptDoc) {
        // Unused buttons stay disabled; the tag is the only thing that tells them apart.
        b->setEnabled(b->Tag() != u"-1");
        b->setBorderVisible(false);
    }
    DesactivaAccoes();
}

void frmGeraImpDoc::DesactivaAccoes()
{
    // Action 4, finish, stays available so the operator can always leave the screen.
    for (int i = 0; i < 8; ++i) BtAccao[size_t(i)]->setEnabled(i == 4);
}

// With credito true, only destinations with SAFT code 4 are enabled; with false, only the others.
// Disabled ones remain visible, while buttons without a type are hidden.
void frmGeraImpDoc::ActivaTiposDestino(bool credito)
{
    for (HotButton2a* b : OptDocGera) {
        const int slot = int(platform::Val(b->Tag()));
        if (slot < 0) {
            b->hide();
            continue;
        }
        const bool nc = postoActual().TipoDocSAFT(slot) == 4;
        b->setEnabled(nc == credito);
    }
}

void frmGeraImpDoc::EscolheOrigem(int botao)
{
    HotButton2a* b = OptDoc[size_t(botao)];
    slotOrigem_ = short(platform::Val(b->Tag()));
    if (slotOrigem_ < 0) return;
    // Runs before the choice is shown, since it clears the borders, the number and LblInf, all of
    // which are set again below.
    LimparOperacao();
    const clsPostoVenda& p = postoActual();
    if (slotOrigem_ >= 100) {
        // A type the station no longer sells: printed on the type's own layout, where its
        // printer definition says.
        const auto& t = outrosTipos_[size_t(slotOrigem_ - 100)];
        idTipoActual_ = t.first;
        // An empty layout is the signal ImprimeDocumento reads as "use the type's own layout and
        // printer".
        modeloDoc_.clear();
        impressoraDoc_.clear();
        LblInf->setText(t.second);
    } else {
        idTipoActual_ = p.TipoDocID(slotOrigem_);
        modeloDoc_ = p.TipoDocModelo(slotOrigem_);
        impressoraDoc_ = p.TipoDocImprimir(slotOrigem_);
        LblInf->setText(p.TipoDocDescricao(slotOrigem_));
    }
    b->setBorderVisible(true);
    EcrNumero->setEnabled(true);
    EcrNumero->clear();
    btNum->setEnabled(true);
    // The pad opens at once, so picking a type leads straight to its number.
    PedeNumero();
}

void frmGeraImpDoc::PedeNumero()
{
    widgets::FrmQtValor pad(this);
    pad.UsoTipo = 1;
    pad.Titulo = QStringLiteral("Nº do Documento");
    pad.Mostrar(parentWidget() ? parentWidget() : this);
    // The value is cut to a whole number: 12.7 on the pad is searched as 12. A cancelled pad
    // passes an empty text, which NumeroIntroduzido does not look at.
    NumeroIntroduzido(pad.bOk, pad.bOk ? QString::number(qint64(pad.SaidaValor.toDouble())) : QString());
}

// Takes the pad's answer. A cancel empties the field and disables the actions, so no action can
// run on a number that is no longer shown; a confirmed number is searched at once.
void frmGeraImpDoc::NumeroIntroduzido(bool confirmado, const QString& numero)
{
    if (!confirmado) {
        EcrNumero->clear();
        DesactivaAccoes();
        return;
    }
    EcrNumero->setText(numero);
    // Reduced to its integer form, so "0012" is searched as "12".
    numPesquisa_ = QString::number(qint64(platform::Val(numero)));
    DocumentoID = PesquisaDocumento(numPesquisa_, idTipoActual_);
}

// Looks up one document by type and number and returns its id, or 0 when there is none. It also
// decides which action buttons are enabled, so code that needs another button state must set it
// after this call.
qint32 frmGeraImpDoc::PesquisaDocumento(const QString& numero, qint32 tipo)
{
    db::Recordset rs;
    try {
        // Both values are put into the SQL as written-out integers, the number after passing
        // through Val, so no typed text reaches the statement as it stands.
        rs = cn_->Query(QStringLiteral("SELECT IdDocumento, Facturado, TxtNumDocumento, TotDoc FROM Documento AS D WHERE D.IdTipoDoc = %1 AND D.NumDocumento = %2")
                            .arg(QString::number(tipo), QString::number(qint64(platform::Val(numero)))));
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Imprimir ou Gerar Documento"), e.number(), e.description());
    }
    if (rs.Eof()) {
        DesactivaAccoes();
        RotinasPosto::MostraMsgBox(QStringLiteral("Documento indicado nao existe..."), 64, QString());
        EcrNumero->clear();
        return 0;
    }
    // The document found, by its number and total: the operator sees which one the actions take.
    LblInf->setText(QStringLiteral("%1 - %2 €")
                        .arg(rs.Text(QStringLiteral("TxtNumDocumento")).trimmed(), platform::Format(rs.Cur(QStringLiteral("TotDoc")).toDouble(), QStringLiteral("#,##0.00"))));
    // Converting and crediting need a document whose Facturado is 1 and a user holding right 316;
    // printing, viewing and the voucher need neither.
    const bool fechado = rs.Long(QStringLiteral("Facturado")) == 1;
    const bool direito = users::userFact().StatusProp(316);
    for (int i : {0, 5, 7}) BtAccao[size_t(i)]->setEnabled(true);
    // A credit note, whole or of some lines, is offered only to whom may issue it.
    BtAccao[6]->setEnabled(direito);
    BtAccao[1]->setEnabled(fechado && direito);
    BtAccao[2]->setEnabled(fechado && direito);
    // There is nothing to cancel yet; Accao enables this button once a conversion or credit note
    // has been started.
    BtAccao[3]->setEnabled(false);
    return qint32(rs.Long(QStringLiteral("IdDocumento")));
}

// Repeats the search with the number now in the field, so the action works on the document shown
// and on its current state in the database. Callers go on only when it returns true.
bool frmGeraImpDoc::procuraDeNovo(bool minuscula)
{
    numPesquisa_ = QString::number(qint64(platform::Val(EcrNumero->text())));
    DocumentoID = PesquisaDocumento(numPesquisa_, idTipoActual_);
    if (DocumentoID > 0) return true;
    avisoGeraImp(minuscula ? QStringLiteral("O Documento seleccionado não existe.") : QStringLiteral("O Documento Seleccionado não existe."));
    return false;
}

void frmGeraImpDoc::Accao(int indice)
{
    // Both flags are cleared on every action, so they are true on closing only if that last action
    // was import or voucher.
    bNcParcial = false;
    bNcValeDesconto = false;
    switch (indice) {
    case 0:
    case 5:
        modo_ = short(indice);
        // The kind passed on is 1 for printing and 0 for viewing.
        if (procuraDeNovo(false)) ImprimeDocumento(indice == 0 ? 1 : 0);
        break;
    case 1:
    case 2: {
        // The session is checked before the document is searched: converting and crediting store a
        // new document under the session's id and date.
        const platform::ResultadoDe<bool> aberta = sessao().EstadoSessao();
        // A session that could not be read is the engine's failure, not a closed till.
        if (!aberta) {
            RotinasPosto::MostraFalha(clsSessao::FalhaAoVerificar(aberta.resultado(), false), 48);
            break;
        }
        if (!*aberta) {
            avisoGeraImp(QStringLiteral("Esta operação só pode ser realizada com uma sessão em aberto."));
            break;
        }
        modo_ = short(indice);
        if (!procuraDeNovo(true)) break;
        LblGera->setText(indice == 1 ? QStringLiteral("Transformar Fatura") : QStringLiteral("Gerar Nota de Crédito"));
        // The origin side is locked while a destination is being chosen, so the document cannot
        // change under the operation. Cancel, enabled below, unlocks it again.
        FrOrigem->setEnabled(false);
        ActivaTiposDestino(indice == 2);
        FrDestino->setEnabled(true);
        // Must come after procuraDeNovo, whose search enables these same buttons.
        for (int i : {2, 0, 5, 6, 7, 1}) BtAccao[size_t(i)]->setEnabled(false);
        BtAccao[3]->setEnabled(true);
        break;
    }
    case 3: LimparOperacao(); break;
    case 4:
        // Finish closes with Accepted, as import and voucher do, so the caller has to tell them
        // apart by bNcParcial and not by the dialog result.
        hide();
        done(QDialog::Accepted);
        break;
    case 6:
    case 7:
        modo_ = short(indice);
        if (!procuraDeNovo(false)) break;
        // Nothing is generated here: the dialog closes and leaves DocumentoID and the flags for
        // its caller. bNcParcial is set for both actions, and bNcValeDesconto adds that it was the
        // voucher.
        bNcParcial = true;
        bNcValeDesconto = indice == 7;
        hide();
        done(QDialog::Accepted);
        break;
    default: break;
    }
}

// The border marks the chosen type while the generation runs and is removed when that returns,
// whether or not a document was stored.
void frmGeraImpDoc::EscolheDestino(int botao)
{
    HotButton2a* b = OptDocGera[size_t(botao)];
    slotDestino_ = short(platform::Val(b->Tag()));
    if (slotDestino_ < 0) return;
    b->setBorderVisible(true);
    const clsPostoVenda& p = postoActual();
    idTipoDestino_ = p.TipoDocID(slotDestino_);
    descTipoDestino_ = p.TipoDocDescricao(slotDestino_);
    // Replaces the origin's layout and printer, so that the print offered after the generation
    // uses those of the new document's type.
    modeloDoc_ = p.TipoDocModelo(slotDestino_);
    impressoraDoc_ = p.TipoDocImprimir(slotDestino_);
    GerarDocumento(descTipoDestino_);
    b->setBorderVisible(false);
}

void frmGeraImpDoc::GerarDocumento(const QString&) { geraDocumento(false); }

// The second routine: no route of the screen runs it.
void frmGeraImpDoc::TransformarDocumento(const QString&) { geraDocumento(true); }

// Reads the origin, collects what the mode needs (a customer for mode 1, a reason for mode 2),
// settles the refund, then stores the document through GeraDocumento::Gerar. Each refusal by the
// operator returns before Gerar is called, so nothing has been stored by then.
void frmGeraImpDoc::geraDocumento(bool segunda)
{
    const QString titulo = QStringLiteral("Gerar Documento");
    try {
        const platform::ResultadoDe<GeraDocumento::Origem> lida = GeraDocumento::LerOrigem(*cn_, DocumentoID);
        if (!lida) return RotinasPosto::MostraFalha(lida.resultado(), 64, titulo);
        const GeraDocumento::Origem& origem = *lida;
        GeraDocumento::Pedido pedido;
        pedido.modo = modo_;
        pedido.segunda = segunda;
        pedido.tipoDestino = idTipoDestino_;
        // The request starts with the origin's customer; in mode 1 the picker then changes the
        // request's record, not the one read with the origin.
        pedido.ficha = origem.ficha;
        if (modo_ == 1) {
            const QString t = origem.numeroTexto + QStringLiteral(" - ")
                            + platform::Format(origem.total, config::configBase().VendasFormato) + QStringLiteral(" €");
            if (!EscolheCliente(pedido.ficha, t)) return;
        } else {
            short motivo = 0;
            if (!PedeMotivo(origem.ficha, origem.numeroTexto, origem.total, motivo)) return;
            pedido.motivo = motivo;
        }
        clsSessao& s = sessao();
        pedido.sessao = s.SessaoPrincipalID;
        pedido.data = s.SessaoData;
        pedido.utilizador = users::userFact().CODIGO;
        // A credit note of a sale paid (in part) by card gives it back by card unless the
        // operator pays it in cash; the refund is of the credit note's unit.
        clsPostoVenda& posto = postoActual();
        pedido.devolve = modo_ == 2 && !segunda;
        pedido.caixa = posto.CaixaID();
        // The conditions run from cheap to costly: the payments are queried only if the station
        // has a cash type, and the question appears only if part of the sale was not paid in cash.
        // Answer 6 is Yes.
        if (pedido.devolve && Devolucao::TipoNumerario(posto) > 0 && Devolucao::PagaNaoNumerario(*cn_, origem.id)
            && RotinasPosto::MostraMsgBox(QStringLiteral("DEVOLVER O VALOR EM NUMERÁRIO?\r(Não: pelos meios de pagamento da venda)"), 36, titulo) == 6)
            pedido.numerario = Devolucao::TipoNumerario(posto);
        // The till gives back no more than the sale took there less its earlier credit notes:
        // asked before the save, the rest left as the customer's credit.
        if (pedido.devolve) {
            // Two totals are compared, without and with the limit. If they come out as 50 and 30,
            // the operator is asked to accept 30; if both are 50, no question appears.
            const Currency pedida = Devolucao::Total(Devolucao::DaVenda(*cn_, origem.id, pedido.caixa, pedido.numerario));
            pedido.devolucao = Devolucao::Total(Devolucao::DaVendaLimitado(*cn_, origem.id, pedido.caixa, pedido.numerario));
            if (*pedido.devolucao != pedida
                && RotinasPosto::MostraMsgBox(Devolucao::PerguntaLimite(pedida, *pedido.devolucao), 36, titulo) != 6)
                return;
        }
        Barra->setMaximum(11);
        Barra->setValue(0);
        Barra->setVisible(true);
        // Kept because Gerar writes the new number into this same label while it works.
        const QString legenda = LblGera->text();
        // The first callback moves the bar by n steps and stops at its maximum: from 9, a step of
        // 3 gives 11, not 12.
        const platform::ResultadoDe<std::optional<GeraDocumento::Gerado>> r = GeraDocumento::Gerar(
            *cn_, origem, pedido, *regras_, [&](int n) { Barra->setValue(std::min(Barra->maximum(), Barra->value() + n)); },
            [&](const QString& numero) { LblGera->setText(numero); });
        Barra->setVisible(false);
        if (!r || !r->has_value()) {
            // Nothing was stored: the number it would have taken is no longer shown.
            LblGera->setText(legenda);
            const platform::Resultado f = r.resultado();
            // An unknown outcome is no "nothing": the list of documents says whether it stands.
            const QString cabeca = f.tipo() == platform::Falha::Incerta ? QString() : QStringLiteral("NENHUM DOCUMENTO FOI GERADO.\r");
            // A result that holds no document is a refusal by the type's rules. The call itself
            // did not fail then, so the failure kind is set to Recusada by hand instead of being
            // taken from f.
            RotinasPosto::MostraFalha(platform::Resultado::falha(r ? platform::Falha::Recusada : f.tipo(), cabeca + f.texto(), f.textoMotor()), 16);
            // Refused by the type's rules (no text of its own): their messages say why.
            if (r)
                for (int i = 1; i <= regras_->NumeroMsg(); ++i) RotinasPosto::MostraMsgBox(regras_->MsgErro(i), 16, regras_->MsgTitulo(i));
            return;
        }
        // The first star opens the result and the second the optional inside it; both were checked
        // above.
        const GeraDocumento::Gerado& gerado = **r;
        // The document stands: a connection ended from now on (its drawer, its print) is told
        // with that, never as something to repeat.
        db::causa::Gravado depois(impressao::gravadoNaoImpresso());
        // Money given back from the drawer opens it.
        if (gerado.moveuNumerario && posto.AbreSempre()) {
            // The drawer routine needs a folder; when none is configured, the folder of the
            // executable is used.
            const QString& pasta = DV2004RotinasBase::Valores().PastaPrograma;
            const impressao::Relato g =
                Brel2004Rotinas::AbrirGaveta(posto.ModeloGaveta(), pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta);
            impressao::Mostra(g.avisos);
            // A drawer that does not open is only reported, and the flow goes on to the print
            // question because the document is already stored.
            if (!g) RotinasPosto::MostraMsgBox(g.resultado.texto(), 64, QString());
        }
        // From here the new document is the current one: ImprimeDocumento takes the id and type
        // from these members, so they must change before it is called.
        DocumentoID = gerado.id;
        idTipoActual_ = idTipoDestino_;
        if (RotinasPosto::MostraMsgBox(QStringLiteral("Documento Gerado com Sucesso. Imprimir?"), 4, titulo) == 6) ImprimeDocumento(1);
        LimparOperacao();
    } catch (const std::exception& e) {
        // The exception may have come while the bar was showing, and the normal hiding was then
        // skipped.
        Barra->setVisible(false);
        // Number and description come from the platform or database error when it is one of those;
        // any other exception is shown with number 0 and its own text.
        const auto* vb = dynamic_cast<const platform::VbError*>(&e);
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A GERAR DOCUMENTO"), vb ? vb->number() : d ? d->number() : 0,
                                      vb ? vb->description() : d ? d->description() : QString::fromLocal8Bit(e.what()));
    }
}

// Prints the document in DocumentoID, whose type must be in idTipoActual_. If the type cannot be
// loaded, the reason is shown and nothing is printed.
void frmGeraImpDoc::ImprimeDocumento(qint16 tipo)
{
    Cls2004Numeracao t;
    t.setAdoNum(cn_.get());
    if (const platform::Resultado r = t.CarregaDocumento(idTipoActual_, QString()); !r) {
        DV2004RotinasBase::MostraInfo(r.texto(), QStringLiteral("Imprimir Documento"), 4);
        return;
    }
    // Layout and printer go together: with no layout set, the printer is left empty too, even if
    // one is known, and the type's own definitions apply.
    const bool proprio = modeloDoc_.isEmpty();
    if (Imprime)
        Imprime(t, QStringLiteral("IdDocumento = %1").arg(DocumentoID), tipo, proprio ? QString() : modeloDoc_,
                proprio ? QString() : impressoraDoc_);
}
