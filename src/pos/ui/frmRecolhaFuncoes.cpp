// The function buttons of the sale screen, the keys of the window, the account-line buttons
// and the two grids' taps: deleting, editing and moving lines between the current account
// and the transfer account.
#include "pos/ui/frmRecolha.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "accounts/clsFichaEntidade.h"
#include "pos/ClsTaxFree.h"
#include "pos/FechoConta.h"
#include "pos/OperacoesConta.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmQt2012.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/frmSelClienteNew.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVFrame.h"
#include "widgets/HotButton2a.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

using RotinasPosto::MostraMsgBox;
using widgets::corTouch;

namespace {

QPixmap icone(const char* chave) { return widgets::ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QString::fromLatin1(chave)); }

// Reads a cell's text as a whole number. Empty or non-numeric text gives 0, because toLongLong
// returns 0 when it can't convert. A grid with no selected line therefore yields id 0, which the
// callers test with "id <= 0" as "no line".
int32_t numero(const QString& t) { return int32_t(t.trimmed().toLongLong()); }

} // namespace

// ---- wiring ----------------------------------------------------------------------------------

void frmRecolha::ligaFuncoes()
{
    // The loop index is captured by value and becomes the case number in PressBotao, and likewise
    // in PressBtGrelha below. The bounds 13 and 8 have to stay in step with the cases 0 to 12 and
    // 0 to 7 there.
    for (int i = 0; i < 13; ++i) connect(Botao[i], &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
    for (int i = 0; i < 8; ++i) connect(btGrelha[i], &QAbstractButton::clicked, this, [this, i] { PressBtGrelha(i); });
    connect(GridPag, &QTableWidget::cellClicked, this, [this] { ClickGridPag(); });
    connect(GridPagFinal, &QTableWidget::cellClicked, this, [this] { ClickGridPagFinal(); });
    // The single-line print key follows the selected line's kitchen state.
    GridPagFinal->viewport()->installEventFilter(this);
    // The code keys: a table by its number, a product by its code, or counter entry.
    connect(GetMesa[0], &QAbstractButton::clicked, this, &frmRecolha::SeleccionaMesaPorNumero);
    connect(GetMesa[1], &QAbstractButton::clicked, this, &frmRecolha::RegistaProdutoPorCodigo);
    // Enters counter mode where the station runs as a counter or may switch to one; elsewhere this
    // key does the same as the product code key beside it.
    connect(GetMesa[2], &QAbstractButton::clicked, this, [this] {
        if (posto().POSLigado() || posto().OpPOS()) ActivaModoPOS();
        else RegistaProdutoPorCodigo();
    });
    // The key is on only while the current line has a StatusLinPM above 0. With no current line
    // the text is empty, toInt gives 0 and the key goes off.
    connect(GridPag, &QTableWidget::currentCellChanged, this,
            [this] { BtImp[1]->setEnabled(ValorLinhaConta(QStringLiteral("StatusLinPM")).toInt() > 0); });
    constroiBalcao();
    // The session keeps a callback that holds this window's bare pointer, so it must not be called
    // once the window has been destroyed.
    sessao().OnActivatePOS = [this] { PreparaPesquisaProdutoPOS(); };
    // 15000 ms, so remote commands are looked at every 15 seconds once the timer runs. Only the
    // interval and the slot are set here; the timer isn't started.
    Tm_Pda.setInterval(15000);
    connect(&Tm_Pda, &QTimer::timeout, this, &frmRecolha::ProcessaComandosRemotos);
    // An empty "modo" means that no transfer is under way; PressBotao writes "1" while one is. Key
    // 3 reads it to choose between starting and cancelling.
    Botao[3]->setProperty("modo", QString());
    // A filter on the application object sees the events of every widget in this thread, other
    // windows included, before the widget does. The viewport filtered above also passes through
    // here, so one of its events can reach this window's filter twice.
    qApp->installEventFilter(this);
}

// ---- function buttons ------------------------------------------------------------------------

void frmRecolha::PressBotao(int i)
{
    MinutosInactivo = 0;
    // Key 0 is left out because it decides from the menu's present state: closed here first, the
    // menu would be found shut in case 0 and open again, so the key could never close it.
    if (i != 0) FechaMenuOpcoes(true);
    // Without an operator the press turns into a login and its own action is dropped, not resumed
    // afterwards. The menu key and the database reconnect key still work without one.
    if (i != 0 && i != 12 && semUtilizador()) {
        SeleccionaUtilizador(false);
        return;
    }
    clsSessao& s = sessao();
    clsPostoVenda& p = posto();
    const QString desc = palavraConta();
    switch (i) {
    case 0:
        // By what the operator sees: a menu the program holds open but does not show (its
        // screen was hidden meanwhile, as at the operator's change) opens.
        if (MenuAberto() && frOpcoes->isVisible()) FechaMenuOpcoes(true);
        else AbreMenuOpcoes();
        break;
    case 1:
        // Switches between the tables (1) and the products (2). The key's picture shows where the
        // next press leads: MESA while the products are up, PROD while the tables are. With any
        // other current value the screen stays and only the keys below are refreshed.
        if (s.CurrentSessao == 1) {
            s.ModoPOS = p.POSLigado();
            s.ActivarSessao(2);
            Botao[1]->setPicture(icone("MESA"));
            if (!frFicha->isHidden()) MostraPaginaProdutos(ObjMesas.ProdutosMesaActual());
        } else if (s.CurrentSessao == 2) {
            // Leaving the products with the print key lit offers to print the pending requests.
            // Only answer 6 prints them; after any other answer the screen changes all the same.
            if (BtImp[0]->isEnabled() && p.ControloMesa()
                && MostraMsgBox(QStringLiteral("IMPRIMIR PEDIDOS PENDENTES N") + artigo() + u' ' + desc, 36, QString()) == 6)
                ImprimePedidosPendentes();
            RefrescaPaginaMesas(true);
            s.ActivarSessao(1);
            Botao[1]->setPicture(icone("PROD"));
        }
        // A negative index means there is no current account, so there is nothing to transfer
        // from. This line only turns the key off.
        if (ObjMesas.IndiceActual() < 0) Botao[3]->setEnabled(false);
        ActivaBotaoPagar();
        break;
    case 2: {
        // A state that couldn't be read counts as a closed session. The order of the test matters:
        // *aberta is read only after !aberta has shown that it holds a value.
        if (const platform::ResultadoDe<bool> aberta = s.EstadoSessao(); !aberta || !*aberta) {
            ActualizaSessaoCaixa(aberta.resultado(), true);
            return;
        }
        // In production or receiver mode the account is closed directly, without the payment
        // screen, and the handler ends right after it, leaving the current screen and focus as the
        // checkout left them.
        const bool semTroco = DV2004RotinasBase::Valores().ModoProducao || ModoReceptor;
        const bool vendido = fecharConta(false, !semTroco);
        if (semTroco) return;
        if (p.POSLigado()) {
            s.ActivarSessao(2);
            ActivaBotaoPagar();
            EcrPosRef->setFocus();
        } else if (vendido && p.UsaMesas() && p.SaltaParaMesas()) {
            // Runs the whole handler again as if key 1 had been pressed, so the question about
            // pending requests can still appear before the tables do. It happens only when the
            // checkout reported a sale.
            PressBotao(1);
        }
        break;
    }
    case 3:
        // One key starts and cancels a transfer. Starting shows "DE " and the account's name, goes
        // to the tables so that the other account can be picked, and sets Operacao to 1, which
        // makes ClickGridPag move a line instead of editing it.
        if (Botao[3]->property("modo").toString().isEmpty()) {
            QFont f = FundoMesaActual->Font();
            f.setBold(true);
            f.setFamily(QStringLiteral("ms sans serif"));
            f.setPointSize(12);
            FundoMesaActual->setFont(f);
            FundoMesaActual->settexto(QStringLiteral("DE ") + ObjMesas.NameMesaActual());
            Botao[3]->setPicture(icone("CANCELAR"));
            Botao[3]->setCaption(QStringLiteral("Cancelar"));
            s.ActivarSessao(1);
            ObjMesas.Operacao = 1;
            BloqueiaBotoesConta(true);
            // Set last, so that the next press of this same key takes the cancel branch.
            Botao[3]->setProperty("modo", QStringLiteral("1"));
        } else {
            TerminaTransferencia();
            Botao[3]->setPicture(icone(p.ContaEsquerda() ? "TRFDIR" : "TRFESQ"));
            Botao[3]->setCaption(QStringLiteral("Transferir"));
            FundoMesaActual->settexto(ObjMesas.NameMesaActual());
            BloqueiaBotoesConta(false);
            // Has to come after BloqueiaBotoesConta(false), which leaves the Pay key as it was;
            // this call decides whether it may be lit again.
            ActivaBotaoPagar();
            Botao[3]->setProperty("modo", QString());
        }
        break;
    case 4:
        // Ends the transfer with the same steps as the cancel branch of key 3, but first refreshes
        // the table keys of both accounts, since lines may have passed from one to the other.
        ActualizaEstadoMesa(ObjMesas.IndiceTransferencia(), ObjMesas.MesaTransferencia());
        ActualizaEstadoMesa(ObjMesas.IndiceActual(), ObjMesas.MesaActual());
        TerminaTransferencia();
        Botao[3]->setPicture(icone(p.ContaEsquerda() ? "TRFDIR" : "TRFESQ"));
        Botao[3]->setCaption(QStringLiteral("Transferir"));
        Botao[3]->setProperty("modo", QString());
        FundoMesaActual->settexto(ObjMesas.NameMesaActual());
        BloqueiaBotoesConta(false);
        ActivaBotaoPagar();
        break;
    case 5: {
        const int t = ObjMesas.IndiceTransferencia();
        // An account with Bloqueada at 1 can't be changed from this key. For the others the key
        // works as a switch, and its caption names the next action: "Abrir" once the account is
        // blocked, "Bloquear" once it is open.
        if (ObjMesas.Bloqueada(t) == 1) {
            MostraMsgBox(desc + QStringLiteral(" BLOQUEAD") + artigo() + QStringLiteral(" PELO SISTEMA"), 64, windowTitle());
        } else if (ObjMesas.MesaTrfActiva()) {
            if (!ObjMesas.UsaMesaTransf(users::userFact().CODIGO)) {
                // The sentence is put together to agree with the account word: type 0 gives
                // "ESTA", any other type "ESTE". In the messages with "BLOQUEAD", artigo()
                // supplies the ending in the same way.
                MostraMsgBox(QStringLiteral("EST") + (IndiceTipoConta == 0 ? u'A' : u'E') + u' ' + desc
                                 + QStringLiteral(" PERTENCE A OUTRO UTILIZADOR"),
                             64, windowTitle());
                break;
            }
            FundoMesaTrf->setPicture(icone("FECHADO"));
            ObjMesas.setStatus(t, 2);
            ObjMesas.setAberta(t, false);
            ObjGereMesas->BotaoBordasColor(ObjMesas.IndiceBT(t), corTouch(4));
            Botao[5]->setCaption(QStringLiteral("Abrir"));
            Botao[5]->setPicture(icone("LIVRE"));
        } else {
            FundoMesaTrf->setPictureFile(QString());
            ObjMesas.setAberta(t, true);
            ObjMesas.setStatus(t, 0);
            Botao[5]->setCaption(QStringLiteral("Bloquear"));
            Botao[5]->setPicture(icone("BLOQUEAR"));
            // Reopening works out the key's look again from the account itself, whereas blocking
            // above paints a fixed border colour.
            ActualizaEstadoMesa(t, ObjMesas.MesaTransferencia());
        }
        break;
    }
    case 6:
        // In production mode this key opens a production screen, chosen by the station's setting.
        // Otherwise it issues the account's bill, but not while the grid's "tag" is above 0, which
        // marks quantities still to be confirmed.
        if (DV2004RotinasBase::Valores().ModoProducao) {
            if (p.UsoEntProducao()) AbrirConclusaoProducao();
            else AbrirEntradaProducao();
        } else if (GridPag->property("tag").toInt() > 0) {
            MostraMsgBox(QStringLiteral("Conta com Quantidades por confirmar."), 48, QStringLiteral("Pedido de Conta"));
        } else {
            EmiteContaMesa(false, false);
        }
        break;
    case 7: ExecutaComandoMenu(QStringLiteral("GAVETA")); break;
    case 8:
        // The station's setting picks what this key does; a value outside 0 to 3 makes it do
        // nothing.
        switch (p.OpcaoBTLast()) {
        case 0: ExecutaComandoMenu(QStringLiteral("DOC")); break;
        case 1: ImprimirUltimoDocumento(); break;
        case 2: AbrirEntregas(); break;
        case 3: DesligarBaseDados(); break;
        default: break;
        }
        break;
    case 9: RegistaProdutoPOS(); break;
    case 10: MostraEcraProdutos(); break;
    case 11: PesquisaProdutoPOS(); break;
    case 12: ReligarBaseDados(); break;
    default: break;
    }
}

void frmRecolha::BloqueiaBotoesConta(bool bloquear)
{
    // While the other account is being picked, these keys would change the screen, the selected
    // line, the account's lines or the operator under the transfer. Keys 3 and 4 aren't in the
    // list, as they are the ways to end it.
    for (widgets::BtnEnh* b : {Botao[1], Botao[0], btGrelha[0], btGrelha[1], btGrelha[2], btGrelha[7]}) b->setEnabled(!bloquear);
    // Works in one direction only: unblocking doesn't light the Pay key, because that depends on
    // the account. Callers run ActivaBotaoPagar after unblocking.
    if (bloquear) Botao[2]->setEnabled(false);
    GridPag->setEnabled(!bloquear);
}

void frmRecolha::TerminaTransferencia()
{
    // Cleared before the screen changes, so that a tap on a line of the account edits or deletes
    // again. Both ways of ending a transfer go through here and land on the products.
    ObjMesas.Operacao = 0;
    sessao().ActivarSessao(2);
}

void frmRecolha::MenuOuUtilizador()
{
    // Unlike key 0 in PressBotao, which opens the menu even with nobody logged in, this asks for
    // the operator first.
    if (sessao().UserActivo() != 0) {
        // By what the operator sees: a menu the program holds open but does not show (its
        // screen was hidden meanwhile, as at the operator's change) opens.
        if (MenuAberto() && frOpcoes->isVisible()) FechaMenuOpcoes(true);
        else AbreMenuOpcoes();
    } else {
        SeleccionaUtilizador(false);
    }
}

// The Pay key, the remote pay command and the table bill: the checkout of the current
// account, on the payment screen when comTroco, else directly for the amount shown.
bool frmRecolha::fecharConta(bool emiteConta, bool comTroco)
{
    // The empty NIF, the false and the -1 are what the Total key passes too; the NIF key fills
    // these places with what was typed on its pad. PressBotao takes the result as "a sale was
    // made" when deciding whether to go back to the tables.
    return fecho().FecharConta(emiteConta, comTroco, QString(), false, Currency(-1));
}

// ---- keys ------------------------------------------------------------------------------------

bool frmRecolha::TeclaFormulario(int tecla, Qt::KeyboardModifiers mods)
{
    // The result tells the caller whether the key is used up: true stops it here, false lets it go
    // on to the focused widget. The order of the tests matters, since a reader's digits and its
    // closing Enter must be caught before Enter gets its general meaning and before the shortcuts.
    const clsPostoVenda& p = posto();
    const bool naReferencia = QApplication::focusWidget() == EcrPosRef;
    const bool balcao = p.POSLigado();
    // On the product keys a reader's code (digits, then Enter) is caught here: no field is
    // there to take it.
    QWidget* foco = QApplication::focusWidget();
    // Only a visible field counts, so a hidden one that still has the focus doesn't keep the
    // reader's digits from being collected.
    const bool campo = foco && foco->isVisible()
                    && (qobject_cast<QLineEdit*>(foco) || qobject_cast<QAbstractSpinBox*>(foco) || qobject_cast<QTextEdit*>(foco)
                        || qobject_cast<QPlainTextEdit*>(foco));
    const bool nasTeclas = sessao().CurrentSessao == 2 && !frPOS->isVisible() && !campo;
    const bool semModificador = !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (nasTeclas && semModificador && tecla >= Qt::Key_0 && tecla <= Qt::Key_9) {
        // Builds the code one digit at a time: Key_5 minus Key_0 is 5, which added to '0' gives
        // '5'. Past 60 digits the keys are still swallowed but no longer stored, so the length
        // stays bounded.
        if (CodigoLido.size() < 60) CodigoLido += QChar(u'0' + (tecla - Qt::Key_0));
        return true;
    }
    if (nasTeclas && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !CodigoLido.isEmpty()) {
        // The code is copied and the buffer emptied before registering, so that digits arriving
        // while RegistaCodigoLido runs start a new code and aren't joined to this one.
        const QString codigo = CodigoLido;
        CodigoLido.clear();
        RegistaCodigoLido(codigo);
        return true;
    }
    // Any other key breaks the sequence, so digits typed earlier can't end up in front of a later
    // code: 1, 2, Left, 3, 4, Enter registers 34. A modifier pressed alone doesn't break it.
    if (tecla != Qt::Key_Shift && tecla != Qt::Key_Control && tecla != Qt::Key_Alt) CodigoLido.clear();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // In the reference field Enter belongs to the field, which takes the typed code; with a
        // modifier held it is passed on as well.
        if (naReferencia || (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) return false;
        // Enter moves to the next field.
        if (QWidget* w = QApplication::focusWidget()) {
            // The focus chain is a ring, so a widget alone in it gets itself as the next one; the
            // second test avoids refocusing it.
            if (QWidget* seguinte = w->nextInFocusChain(); seguinte && seguinte != w) seguinte->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    if (tecla == Qt::Key_F1 && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        AbreAjuda();
        return true;
    }
    if (tecla == Qt::Key_F12) {
        const int e = sessao().CurrentSessao;
        if (e == 1 || e == 2) {
            if (MenuAberto()) FechaMenuOpcoes(true);
            else AbreMenuOpcoes();
        }
        return false;
    }
    // With no operator the keys that pick a table or a product do nothing.
    if (semUtilizador() && (tecla == Qt::Key_X || tecla == Qt::Key_P || (p.PrefixoCodBar() > 0 && tecla == p.PrefixoCodBar())))
        return true;
    // On a counter station X and P aren't shortcuts: they fall through to the final false, so the
    // letters can still be typed in the reference field.
    if (tecla == Qt::Key_X && !balcao) {
        SeleccionaMesaPorNumero();
        return true;
    }
    // A value of 0 means that no prefix is configured, hence the test for above 0 here and in the
    // check for a missing operator.
    const int prefixo = p.PrefixoCodBar();
    if (prefixo > 0 && tecla == prefixo) {
        // A reader that sends a prefix before the code types only the code.
        if (!(naReferencia || balcao)) RegistaProdutoPorCodigo();
        return true;
    }
    if (tecla == Qt::Key_P && !balcao) {
        if (sessao().CurrentSessao == 2) {
            if (p.OpPOS()) ActivaModoPOS();
            else RegistaProdutoPorCodigo();
        }
        return true;
    }
    return false;
}

// ---- account-line buttons and taps ----------------------------------------------------------

void frmRecolha::PressBtGrelha(int i)
{
    MinutosInactivo = 0;
    FechaMenuOpcoes(true);
    if (semUtilizador() && i != 7) return; // the operator's key is the login
    // Moves the selection by one step and stops at both ends: with 3 rows and row 2 current, a
    // step down gives 3 and nothing changes. With no current row (-1), a step down selects row 0
    // and a step up does nothing; an empty grid never selects.
    auto move = [](QTableWidget* g, int passo, bool foco) {
        const int r = g->currentRow() + passo;
        if (r >= 0 && r < g->rowCount()) g->selectRow(r);
        if (foco) g->setFocus();
    };
    switch (i) {
    case 0: move(GridPag, -1, true); break;
    case 1: move(GridPag, 1, true); break;
    case 2: EliminaLinhaConta(); break;
    case 3: moveLinhaParaActual(); break;
    // In the transfer grid the pair is the other way round from keys 0 and 1: 4 goes down and 5
    // goes up. Neither takes the focus.
    case 4: move(GridPagFinal, 1, false); break;
    case 5: move(GridPagFinal, -1, false); break;
    case 6: moveLinhaParaTransferencia(); break;
    case 7: SeleccionaUtilizador(false); break;
    default: break;
    }
}

void frmRecolha::ClickGridPag()
{
    const int ok = ValorLinhaConta(QStringLiteral("OkLinPM")).toInt();
    const int idLinha = ValorLinhaConta(QStringLiteral("IdLinha")).toInt();
    MinutosInactivo = 0;
    // A tap has three meanings, tested in this order: during a transfer it moves the line, with
    // the header hidden it deletes the line, otherwise it edits it. The transfer has to come
    // first, or a tap meant to move a line could delete it.
    if (ObjMesas.Operacao == 1) {
        const int32_t id = numero(ValorLinhaConta(QStringLiteral("IdLinPM")));
        if (id <= 0) return;
        if (ObjMesas.MesaTrfActiva()) TransfereLinha(id, ObjMesas.MesaTransferencia());
        else MostraMsgBox(palavraConta() + QStringLiteral(" BLOQUEAD") + artigo() + u' ', 64, windowTitle());
        return;
    }
    if (GridPag->horizontalHeader()->isHidden()) {
        EliminaLinhaConta();
        return;
    }
    // A line with IdLinha above 0 can be edited; one with 0 needs the station's EditarLinha
    // setting or OkLinPM at 1; one below 0 needs OkLinPM at 1.
    if (idLinha > 0 || (idLinha == 0 && posto().EditarLinha()) || ok == 1) EditaLinhaConta();
}

void frmRecolha::ClickGridPagFinal()
{
    MinutosInactivo = 0;
    // With the header showing, a tap only selects the line, and the move is left to its button.
    // With it hidden, the tap itself sends the line to the current account, which is why that
    // account is the one checked below.
    if (!GridPagFinal->horizontalHeader()->isHidden()) return;
    if (!ObjMesas.MesaActiva()) {
        MostraMsgBox(palavraConta() + QStringLiteral(" BLOQUEAD") + artigo() + u' ', 64, windowTitle());
        return;
    }
    const int32_t id = numero(ValorLinhaTransferencia(QStringLiteral("IdLinPM")));
    if (id > 0) TransfereLinha(id, ObjMesas.MesaActual());
}

// The checks of the move buttons, in their order; false after the message of the first that fails.
bool frmRecolha::verificaMovimento(bool paraTransferencia)
{
    const QString desc = palavraConta();
    const QString titulo = windowTitle();
    // The account tested here, and for its operator and its maximum below, is the one that
    // receives the line, not the one that gives it.
    const bool aberta = paraTransferencia ? ObjMesas.MesaTrfActiva() : ObjMesas.MesaActiva();
    if (!aberta) {
        MostraMsgBox(desc + QStringLiteral(" BLOQUEAD") + artigo() + u' ', 64, titulo);
        return false;
    }
    const QString& u = users::userFact().CODIGO;
    if (!(paraTransferencia ? ObjMesas.UsaMesaTransf(u) : ObjMesas.UsaMesaActual(u))) {
        MostraMsgBox(QStringLiteral("EST") + (IndiceTipoConta == 0 ? u'A' : u'E') + u' ' + desc
                         + QStringLiteral(" PERTENCE A OUTRO UTILIZADOR!"),
                     64, titulo);
        return false;
    }
    if (numero(ValorLinhaConta(QStringLiteral("IdDocumento"))) > 0) {
        MostraMsgBox(desc + QStringLiteral(" JÁ TEM CONTA ASSOCIADA!"), 64, titulo);
        return false;
    }
    // A maximum of 0 means no limit. The line's value is read from the grid it leaves and added to
    // the total of the receiving account: with a maximum of 50,00 and a total of 45,00, a line of
    // 6,00 gives 51,00 and is refused, while one of 5,00 reaches exactly 50,00 and passes.
    const Currency maximo = paraTransferencia ? ObjMesas.ValorMaximo(ObjMesas.IndiceTransferencia()) : ObjMesas.MaximoMesaActual();
    const QString valor = paraTransferencia ? ValorLinhaConta(QStringLiteral("PvpLinha"))
                                            : ValorLinhaTransferencia(QStringLiteral("PvpLinha"));
    if (maximo > Currency() && LerTotal(paraTransferencia ? 1 : 0) + DV2004RotinasBase::TextoParaMoeda(valor) > maximo) {
        MostraMsgBox(desc + QStringLiteral(" ULTRAPASSOU OU VAI ULTRAPASSAR O VALOR MAXIMO!"), 64, titulo);
        return false;
    }
    return true;
}

void frmRecolha::moveLinhaParaTransferencia()
{
    // Taken before the checks, so that pressing the button with no line selected does nothing and
    // shows no message.
    const int32_t id = numero(ValorLinhaConta(QStringLiteral("IdLinPM")));
    if (id <= 0 || !verificaMovimento(true)) return;
    TransfereLinha(id, ObjMesas.MesaTransferencia());
}

void frmRecolha::moveLinhaParaActual()
{
    const int32_t id = numero(ValorLinhaTransferencia(QStringLiteral("IdLinPM")));
    if (id <= 0 || !verificaMovimento(false)) return;
    TransfereLinha(id, ObjMesas.MesaActual());
}

void frmRecolha::TransfereLinha(int32_t idLinha, const QString& destino)
{
    const QString desc = palavraConta();
    if (destino.trimmed().isEmpty()) {
        MostraMsgBox(desc + QStringLiteral(" DE DESTINO INVÁLIDA"), 16, windowTitle());
        return;
    }
    if (idLinha <= 0) {
        MostraMsgBox(QStringLiteral("LINHA ORIGEM INVÁLIDA"), 16, windowTitle());
        return;
    }
    // The direction follows from the destination alone: the current account as destination means
    // that the line comes from the transfer account, and any other destination means that it
    // leaves the current one. Callers pass one of these two accounts.
    const bool paraActual = destino == ObjMesas.MesaActual();
    const QString origem = paraActual ? ObjMesas.MesaTransferencia() : ObjMesas.MesaActual();
    const bool enganoActual = ObjMesas.EnganosMesaActual();
    const bool enganoTransf = ObjMesas.EnganosMesaTransferencia();
    try {
        OperacoesConta::Linha l;
        OperacoesConta::RegraCozinha regra;
        // The two flags go in as origin first and destination second, so they swap with the
        // direction. On success the call fills l with the line and regra with what the kitchen has
        // to be told; on false neither may be used.
        if (!OperacoesConta::TransfereLinha(ligacao(), idLinha, origem, destino, paraActual ? enganoTransf : enganoActual,
                                            paraActual ? enganoActual : enganoTransf, l, regra)) {
            MostraMsgBox(QStringLiteral("LINHA DE PEDIDO NÃO ENCONTRADA"), 16, windowTitle());
            return;
        }
        // The new request is left out on a station that prints its requests by hand, but the
        // cancellation below is printed whenever the rule asks for it.
        if (regra.reenviar && !posto().PedidosManuais())
            ImprimePedidoLinha(l.referencia, l.descricao, l.observacoes, l.quantidade, l.preco, l.local1, l.local2, l.id);
        if (regra.anular)
            ImprimeAnulacaoLinha(l.referencia, l.descricao, l.observacoes, l.quantidade, l.preco, l.local1, l.local2, l.id);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO TRANSF. DE LINHAS "), e.number(), e.description());
    }
    // Both accounts are read again after a database error too, so that the grids show what is
    // stored and not what the move intended.
    CarregaContaMesa(ObjMesas.MesaActual(), false, false);
    CarregaContaTransferencia(ObjMesas.MesaTransferencia(), false);
}

// ---- deleting and editing a line --------------------------------------------------------------

void frmRecolha::EliminaLinhaConta()
{
    FechaMenuOpcoes(true);
    const int32_t id = numero(ValorLinhaConta(QStringLiteral("IdLinPM")));
    const QString conta = ObjMesas.MesaActual();
    try {
        OperacoesConta::Linha l;
        if (id > 0 && ObjMesas.IndiceActual() >= 0) {
            // The line is read afresh because the grid may be out of date. If it has gone or now
            // belongs to another account, nothing is deleted and the account is reloaded.
            if (!OperacoesConta::LerLinha(ligacao(), id, l) || l.conta != conta) {
                MostraMsgBox(QStringLiteral("Falha ao pesquisar a linha a eliminar..."), 16, QString());
                // LinhasBloqueadas locks every line of the station, while naConta locks just this
                // one. Right 314 lifts both.
                CarregaContaMesa(conta, false, false);
            } else if ((posto().LinhasBloqueadas() || l.naConta) && !users::userFact().StatusProp(314)) {
                MostraMsgBox(QStringLiteral("NÃO PODE ELIMINAR LINHAS EM CONTA"), 0, QString());
            } else if (l.documento != 0) {
                // A line that belongs to an issued document isn't deleted directly; the
                // cancellation of that document takes over, using the account name saved at the
                // start.
                AnulaContaEmitida(l.documento, l.linhaDocumento, conta);
            } else {
                const int apagadas = OperacoesConta::EliminaLinha(ligacao(), id);
                const bool temLocal = l.local1 != 0 || l.local2 != 0;
                // A cancellation slip is due only for a line with a preparation place. With manual
                // requests it must also have estado 0: local1 at 2 and estado 0 prints, estado 1
                // doesn't. Without manual requests local1 at 2 is enough.
                const bool devido = posto().PedidosManuais() ? (l.estado == 0 && temLocal) : temLocal;
                // The slip also depends on the delete having removed something, so a line already
                // gone by then cancels nothing in the kitchen.
                if (!ObjMesas.EnganosMesaActual() && apagadas > 0 && devido)
                    ImprimeAnulacaoLinha(l.referencia, l.descricao, l.observacoes, l.quantidade, l.preco, l.local1, l.local2, id);
                CarregaContaMesa(conta, false, false);
            }
        }
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ELIMINAR LINHA"), e.number(), e.description());
        CarregaContaMesa(conta, false, false);
    }
    // Whatever the outcome, the focus goes back to the reference field, so the next code typed or
    // read lands there.
    if (frPOSBase->isVisible()) EcrPosRef->setFocus();
}

void frmRecolha::EditaLinhaConta()
{
    const int32_t id = numero(ValorLinhaConta(QStringLiteral("IdLinPM")));
    if (id <= 0) return;
    try {
        // The values to edit come from the database and not from the grid's formatted cells. A
        // line that no longer exists ends the edit without a message.
        const db::Recordset rs = ligacao().Query(
            QStringLiteral("SELECT DescLinPM, PvpLinPM, DE1LinPM, QtArtLinPM, UseLiqLinPM, TxIVALinPM, StContaLinPM, IdDocumento, "
                           "IdLinhaDoc FROM MesaPedidoLinha WHERE IdLinPM = ?"),
            {id});
        if (rs.isEmpty()) return;
        const Currency preco = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("PvpLinPM")));
        const Currency desconto = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("DE1LinPM")));
        const Currency quantidade = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("QtArtLinPM")));
        // A line on a bill is checked as for deleting it: printed on one it needs right 314;
        // on an issued bill its cancellation is offered instead, as the bill holds the line.
        if (numero(rs.Text(QStringLiteral("StContaLinPM"))) == 1 && !users::userFact().StatusProp(314)) {
            MostraMsgBox(QStringLiteral("NÃO PODE ALTERAR LINHAS EM CONTA"), 0, QString());
            return;
        }
        if (const int32_t documento = numero(rs.Text(QStringLiteral("IdDocumento"))); documento != 0) {
            AnulaContaEmitida(documento, numero(rs.Text(QStringLiteral("IdLinhaDoc"))), ObjMesas.MesaActual());
            return;
        }
        const clsPostoVenda& p = posto();
        const bool credito = ObjMesas.MesaCredito();
        // The 2012 quantity screen serves both kinds of station here.
        FrmQt2012 q(this);
        q.WorkOff = false;
        q.vDesconto = desconto;
        // A line that already has a discount can have it edited even where the station doesn't
        // authorize discounts.
        q.desconto = desconto > Currency() || p.AutorizaDescontos();
        q.QtProvisoria = false;
        q.Confirmar = true;
        // The scale is only lent to the screen: balanca_ keeps owning it and has to outlive q.
        q.Balanca = balanca_.get();
        q.Observacoes.clear();
        q.bEsgotadoEntrada = q.bEsgotadoSaida = false;
        q.ForcaQuantidade = true;
        q.MyTitle = rs.Text(QStringLiteral("DescLinPM")).trimmed();
        // The pad opens on the line's own quantity (a weighed 0,250 shows as held); one cleared
        // to 0 keeps it too: an edit of the price or the discount alone must not turn a line
        // of 3 into 1.
        q.bAceitaZero = true;
        q.vQuant = quantidade.toString();
        q.vPreco = preco;
        q.MostraPreco = p.MostraPrecos() || credito;
        // The price can be edited with right 326, or on a credit account by any operator; whether
        // it is shown at all is decided separately just above.
        q.EditaPreco = users::userFact().StatusProp(326) || credito;
        modal(q);
        if (q.vBtCancela) return;
        Currency novaQt = DV2004RotinasBase::TextoParaMoeda(q.vQuant);
        if (novaQt.isZero()) novaQt = quantidade;
        // A 0 in UseLiqLinPM means that the price includes tax. The check needs this together with
        // the line's rate, and when it refuses the values nothing is written.
        const bool ivaInc = numero(rs.Text(QStringLiteral("UseLiqLinPM"))) == 0;
        if (!valoresLinhaAceites(novaQt, q.vPreco, q.vDesconto, ivaInc,
                                 DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("TxIVALinPM")))))
            return;
        // The number of decimals follows the configured price format and is handed to the update
        // with the new values.
        const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().PvpFormato);
        OperacoesConta::EditaLinha(ligacao(), id, q.vPreco, novaQt, q.vDesconto, casas);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ALTERAR LINHA"), e.number(), e.description());
    }
    // Reached after a successful change and after a database error alike. The early returns above
    // skip it.
    CarregaContaMesa(ObjMesas.MesaActual(), false, false);
}

Currency frmRecolha::StockProdutoArmazem(int32_t idProduto)
{
    try {
        return OperacoesConta::StockProdutoArmazem(ligacao(), idProduto, posto().ArmazemID());
    } catch (const db::DbError&) {
        // A failed read gives a zero quantity with no message, so callers can't tell it from a
        // product without stock.
        return {};
    }
}

// ---- the table's customer --------------------------------------------------------------------

void frmRecolha::PedeClienteMesa()
{
    comEstrela([this] {
        // The search fills these local objects, so the table stays untouched until the answer is
        // accepted. They are declared before the screen that points to them and therefore outlive
        // it.
        clsFichaEntidade dados;
        ClsTaxFree taxFree; // tax-free data typed here are not kept
        frmSelClienteNew s(this);
        s.UsoTipo = false;
        s.UsoLista = false;
        s.Titulo = QStringLiteral("Dados do Cliente");
        s.AdoCn = &ligacao();
        s.Dados = &dados;
        s.ObjTaxFree = &taxFree;
        s.ShowEcran(this, false);
        // Answer 0 leaves here, before anything is written, and the table keeps the customer data
        // it had.
        if (s.Resposta == 0) return;
        clsMesas::DadosCliente d;
        d.id = dados.mIdEntidade();
        d.codigo = dados.mCodEntidade();
        d.nome = dados.mNomeEntidade();
        d.morada = dados.mMoraEntidade();
        d.localidade = dados.mLocaEntidade();
        d.codigoPostal = dados.mCPostalEntidade();
        d.email = dados.mEmailEntidade();
        d.nif = dados.mNCtrEntidade();
        d.codigoPais = dados.mCodigoPais;
        d.particular = dados.Particular;
        d.telefone = dados.EntidadeTelef;
        d.observacao = dados.EntidadeObs1;
        d.descontosClasse = dados.UsaDescontosClasse;
        // The discount class and both percentages come from the same source, chosen by one flag.
        // With the flag set and a class base of 10 against a customer base of 5, desconto1 becomes
        // 10; without it, 5. Mixing the sources would pair a class with discounts that aren't its
        // own.
        d.classeDesconto = QString::number(d.descontosClasse ? dados.ClasseDescontoClasse : dados.ClasseDescontoCliente);
        d.desconto1 = d.descontosClasse ? dados.DescontoBaseClasse : dados.DescontoBaseCliente;
        d.desconto2 = d.descontosClasse ? dados.Desconto2BaseClasse : dados.Desconto2BaseCliente;
        // The record is handed over in one call once it is complete, and it goes to the table that
        // is current at this moment.
        ObjMesas.PutDadosClienteActual(d);
    });
}
