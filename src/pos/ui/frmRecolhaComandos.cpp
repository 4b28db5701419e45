// The sale screen's commands: the options menu and its dispatch, the operator and till
// commands, the drawer, leaving the program, listings and station reports, and the screens of
// other parts of the program.
#include "pos/ui/frmRecolha.h"
#include "platform/JanelaExterna.h"
#include "widgets/Frm2004Move.h"
#include "config/ui/frmConfEmpresa.h"
#include "config/ui/frmConfPosto.h"
#include "devices/ui/frm06Visor.h"
#include "exchange/ui/frmEditorCfgCpy.h"
#include "pos/ui/SelProduto.h"
#include "pos/ContaMesa.h"
#include "print/AvisosImpressao.h"
#include "print/fixed/clsImpContaDos.h"
#include "print/fixed/ui/frmDesenhoMapa.h"
#include "print/ui/frm2004EditDos.h"

#include "base/DV06Shutdown.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "listings/text/ListagemTexto.h"
#include "listings/ui/AvisosListagemTexto.h"
#include "listings/ui/frm2004EditorMapas.h"
#include "listings/runtime/ui/frmListagens.h"
#include "db/Connection.h"
#include "widgets/BarLateral.h"
#include "widgets/PainelBotoes.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "devices/ClsVisorCom.h"
#include "pos/FechoConta.h"
#include "pos/RegrasRecolha.h"
#include "pos/ui/frmInvKV.h"
#include "pos/clsSessao.h"
#include "pos/buttonlists/FicheiroBotoes.h"
#include "pos/ui/FrmEditaFile.h"
#include "pos/ui/FrmEstafeta.h"
#include "pos/ui/frmCxClose.h"
#include "pos/ui/frmListaSessao.h"
#include "pos/ui/frmCxMov.h"
#include "pos/ui/frmEditorMesas.h"
#include "pos/ui/frmCaixaOpen.h"
#include "pos/ui/frmCxOpen.h"
#include "pos/ui/frmGeraImpDoc.h"
#include "pos/ui/productfile/frmKVProduto.h"
#include "pos/ui/productfile/frmKVProdutoNew.h"
#include "platform/Val.h"
#include "print/RotinasImpressao.h"
#include "print/SaidaRaw.h"
#include "print/clsCtrImp.h"
#include "ui/RotinasAjuda.h"
#include "ui/frmAbout.h"
#include "ui/frmCopia.h"
#include "ui/frmStop.h"
#include "users/cls2004UserFact.h"
#include "exchange/ui/frmFTPCfg.h"
#include "exchange/ui/frmFTPExport.h"
#include "pos/ui/frmKVCliente.h"
#include "users/ui/FrmUsrAcesso.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVFrame.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVMenuVert.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/ui/frm2004ListaPreview.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>

using namespace widgets;
using RotinasPosto::MostraMsgBox;

namespace {

// Tells whether the current operator has property n set. For the commands here a set property
// grants access, except 495 and 497, where it takes access away; check the sense before copying a
// test.
bool direito(int n) { return users::userFact().StatusProp(n); }

} // namespace

void frmRecolha::Indisponivel(const QString& ecra)
{
    DV2004RotinasBase::MostraInfo(ecra + QStringLiteral(" não está disponível nesta versão."), QStringLiteral("KRAVELO"), 1);
}

// Opens the help at the topic in ajuda_, which AbreMenuOpcoes changes while the menu is open and
// FechaMenuOpcoes puts back.
void frmRecolha::AbreAjuda()
{
    QString ficheiro;
    DV2004RotinasBase::MostraAjuda(this, ajuda_, ficheiro);
}

// ---- the menu -----------------------------------------------------------------------------

std::vector<ListagemMenu> frmRecolha::listagensMapas()
{
    std::vector<ListagemMenu> r;
    db::Connection& cn = ligacao();
    // With the database closed the answer is an empty list, so the menu can still be built without
    // its listings.
    if (!cn.IsOpen()) return r;
    // The listing definitions come with the listings part; a database without them has none.
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT MenuListagem, NomeMenuListagem, NumListagem, ConfListagem "
                                                       " FROM Listagens  WHERE MenuListagem = 26  ORDER BY NumListagem "));
    if (!rs.ok()) return r;
    // Names are trimmed and cut to 50 characters before they become menu texts.
    for (; !rs.Eof(); rs.MoveNext())
        r.push_back({long(rs.Long(QStringLiteral("NumListagem"))), rs.Text(QStringLiteral("NomeMenuListagem")).trimmed().left(50)});
    return r;
}

// No one counts as logged in when the session has no active number or when the user's code is
// blank; either is enough.
bool frmRecolha::semUtilizador() { return sessao().ActivoNum() == 0 || users::userFact().CODIGO.trimmed().isEmpty(); }

// Tells whether a command must give way to the login. PressMenuVert and ExecutaComandoMenu both
// ask it, so a command cannot run without an operator whichever way it arrives, unless it is on
// the list of those that need none.
bool frmRecolha::pedeEntrada(const QString& comando)
{
    // Without a database no one can log in: what needs none is done for whoever is there.
    if (!ligacao().IsOpen() && ComandoSemBaseDados(comando)) return false;
    return semUtilizador() && !ComandoSemUtilizador(comando);
}

void frmRecolha::AcertaMenuUtilizador()
{
    const bool semBaseDados = !ligacao().IsOpen();
    // The menu is rebuilt just when it no longer matches the situation. The operator is compared
    // with the database open and not otherwise, because the menu without a database is the same
    // whoever is there.
    if (menu_.semBaseDados != semBaseDados || (!semBaseDados && menu_.soEntrada != semUtilizador()))
        ConstroiMenuOpcoes(menuComListagens_);
}

void frmRecolha::ConstroiMenuOpcoes(bool comListagens)
{
    // Remembered so that AcertaMenuUtilizador can later rebuild the menu with the same choice
    // about listings.
    menuComListagens_ = comListagens;
    // The operator's rights and the listings are read from the database: with none open, the
    // entries that need it go and the way out stays.
    menu_ = !ligacao().IsOpen() ? MenuSemBaseDados()
          : semUtilizador()     ? MenuSemUtilizador()
                            : ::ConstroiMenuOpcoes(posto(), DV2004RotinasBase::Valores().ModoProducao, comListagens,
                                                   comListagens ? listagensMapas() : std::vector<ListagemMenu>{});
    const auto barra = menu_.barra();
    // The bar's texts, tags and visibility are copied for at most nine buttons, even if the
    // control has more.
    for (short r = 0; r < obMenu->CountBotoes() && r < 9; ++r) {
        obMenu->setBotaoTexto(r, barra[size_t(r)].texto);
        obMenu->setBotaoTag(r, barra[size_t(r)].tag);
        obMenu->setBotaoVisible(r, barra[size_t(r)].visivel);
    }
    // Shows the first group at once; without it the vertical menu would keep the entries of the
    // previous menu_.
    PressGrupoMenu(1);
}

// Handles three kinds of bar button: position 0 closes the menu, a button with a tag runs that
// command directly, and the others open a group. Group positions start at 1 on the bar and at 0 in
// menu_, hence the r - 1 below.
void frmRecolha::PressGrupoMenu(short r)
{
    if (r == 0) {
        // Position 0 closes the menu in the two sale states and does nothing in the others, so
        // without a working session the menu stays open.
        const int e = sessao().CurrentSessao;
        if (e == 1 || e == 2) FechaMenuOpcoes(true);
        return;
    }
    const QString tag = obMenu->BotaoTag(r).trimmed();
    if (!tag.isEmpty()) {
        // A direct command has no group of its own, so the bar goes back to the group still shown
        // before the command runs.
        obMenu->PressBotao(GrupoMenuActual);
        ExecutaComandoMenu(tag);
        return;
    }
    const short g = short(r - 1);
    if (g < 0 || g > 8) return;
    const GrupoMenu& gm = menu_.grupos[size_t(g)];
    // UltimaLinha is an index from 0, so one is added to get a count: 4 means five lines. A group
    // without lines gives 0.
    MenuVert->setLinhas(gm.ComLinhas ? gm.UltimaLinha + 1 : 0);
    MenuVert->Refresh();
    for (short i = 0; i < MenuVert->CountBotoes() && i < 9; ++i) {
        const OpcaoMenu& o = menu_.linhas[size_t(g)][size_t(i)];
        QPixmap figura;
        if (g == menu_.grupoRelatorios) {
            // slot stays 0 when the entry is not a numbered command, and the entry then gets its
            // ordinary picture. Slots 1 to 6 look for an .ico named after the station's report in
            // the program folder and use the REL picture if there is none.
            long slot = 0;
            RegrasRecolha::TipoComando(o.Comando, &slot);
            if (slot >= 1 && slot <= 6) {
                const QString ico = QDir(pastaPrograma()).absoluteFilePath(posto().RelNome(int(slot)).trimmed() + QStringLiteral(".ico"));
                figura = QFile::exists(ico) ? QPixmap::fromImage(QImage(ico)) : ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QStringLiteral("REL"));
            } else {
                figura = ClsCfgBT::Icone(QStringLiteral("ImgMenus"), o.Imagem);
            }
        } else {
            figura = ClsCfgBT::Icone(QStringLiteral("ImgMenus"), o.Imagem);
        }
        MenuVert->LoadImagemBotaoIcon(i, figura);
        MenuVert->setBotaoTexto(i, o.Texto);
        MenuVert->setBotaoTag(i, o.Comando);
    }
    // The scroll buttons appear just when the group has more lines than the control can show.
    MenuVert->setBotoesNavegacao(MenuVert->Linhas() > MenuVert->Visiveis());
    MenuVert->setSelectON(false);
    // Set after the group has really been shown, so that PressBotao above and RepoeMenu can rely
    // on it as the group on screen.
    GrupoMenuActual = r;
}

void frmRecolha::PressMenuVert(short i)
{
    const QString tag = MenuVert->BotaoTag(i);
    if (pedeEntrada(tag)) {
        // A menu left from before the operator went: nothing is done in no one's name.
        ExecutaComandoMenu(QStringLiteral("USERS"));
        MenuVert->CancelFocus();
        return;
    }
    long n = 0;
    // Noted before the command runs, since a command may change the operator, rebuild the menu and
    // leave it on group 1.
    const short grupo = GrupoMenuActual;
    // Sorts the tag by kind and puts its number in n: kind 0 is a database listing, kind 1 a
    // station report, and anything else goes to ExecutaComandoMenu by its code.
    switch (RegrasRecolha::TipoComando(tag, &n)) {
    case 0: ActivaListagem(n); break;
    case 1: ImprimeRelatorioPosto(int(n)); break;
    default: ExecutaComandoMenu(tag); break;
    }
    MenuVert->CancelFocus();
    RepoeMenu(tag, grupo);
}

void frmRecolha::RepoeMenu(const QString& comando, short grupo)
{
    // Whatever screen the entry opened, the sale screen comes back with the menu as it was:
    // open on the same group. Entries that change the operator or the till lead to the
    // screen of the new session instead, and leaving the program leaves it.
    static const QStringList proprios = {QStringLiteral("USERS"), QStringLiteral("MULT"), QStringLiteral("CFGMULTI"),
                                         QStringLiteral("CXOPEN"), QStringLiteral("CXCLOSE"), QStringLiteral("EXIT"),
                                         QStringLiteral("MINIMIZAR")};
    // Nothing is reopened either while the sale screen is hidden or another modal window is up, as
    // the menu would come up behind it.
    if (proprios.contains(comando.trimmed().toUpper()) || !isVisible() || QApplication::activeModalWidget()) return;
    if (!MenuAberto()) AbreMenuOpcoes();
    // The menu may have been rebuilt with fewer groups, so the position is checked first.
    // ultimoGrupo counts from 0 and the bar from 1: with 6 as the last group, positions up to 7
    // are accepted.
    if (grupo != GrupoMenuActual && grupo >= 1 && grupo <= menu_.ultimoGrupo + 1) obMenu->PressBotao(grupo);
}

// Runs a command by its code, in upper or lower case. The database test comes first and the login
// test second, as no login is possible without a database. An unknown code matches no branch and
// does nothing.
void frmRecolha::ExecutaComandoMenu(const QString& codigo)
{
    QString c = codigo.toUpper();
    clsSessao& s = sessao();
    if (!ligacao().IsOpen() && !ComandoSemBaseDados(c)) {
        MostraMsgBox(QStringLiteral("SEM LIGAÇÃO À BASE DE DADOS: SÓ É POSSÍVEL ACTUALIZAR AS CONFIGURAÇÕES OU TERMINAR O PROGRAMA"), 64,
                     QString());
        return;
    }
    // The command is replaced and not resumed: after the login the operator has to choose it
    // again.
    if (pedeEntrada(c)) c = QStringLiteral("USERS");
    if (c == u"CFGSEND") ConfigurarEnvioFTP();
    else if (c == u"SEND") EnviarDadosSede();
    else if (c == u"EXIT") SairPrograma();
    else if (c == u"APPE") MostraAppExterna();
    else if (c == u"MINIMIZAR") MinimizaEcra();
    else if (c == u"ACTECRA") ConfiguraPosto();
    else if (c == u"CFGPOSTO") {
        AbrirConfPosto();
        // No second configuration is asked for, because AbrirConfPosto has already called
        // ConfiguraPosto; the session state is what remains to be brought up to date.
        ActualizaEstadoSessao(false);
        ActivaBotaoPagar();
    } else if (c == u"CFGEMP") {
        if (!users::userFact().Supervisor) {
            MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
        } else {
            frmConfEmpresa f(config::configBase(), this);
            CentrarForm(&f);
            modal(f);
        }
    } else if (c == u"USERS") {
        SeleccionaUtilizador(false);
        ActivaBotaoPagar();
    } else if (c == u"MULT") {
        SeleccionaUtilizador(true);
        ActivaBotaoPagar();
    } else if (c == u"CXOPEN") {
        AbrirCaixa();
        ActivaBotaoPagar();
    } else if (c == u"CXMOV") {
        MovimentosCaixa();
        ActivaBotaoPagar();
    } else if (c == u"CXCLOSE") {
        FecharCaixa();
        ActivaBotaoPagar();
    } else if (c == u"CXPRINT") {
        // Without an active session the operator is told so here, before ImprimirResumoCaixa looks
        // at rights and at the till.
        if (s.CurrentSessao != 0) {
            ImprimirResumoCaixa();
            ActivaBotaoPagar();
        } else {
            MostraMsgBox(QStringLiteral("NÃO TEM SESSÃO ACTIVA"), 0, QString());
        }
    } else if (c == u"GAVETA") {
        // The right to open the drawer is tested here because AbrirGaveta does not test it;
        // another caller has to do the same.
        if (direito(365)) {
            AbrirGaveta();
            ActivaBotaoPagar();
        } else {
            MostraMsgBox(QStringLiteral("NÃO TEM AUTORIZAÇÃO"), 64, QString());
        }
    } else if (c == u"CFGMEPROD") {
        if (direito(324)) EditaListaProdutosMesas();
        else MostraMsgBox(QStringLiteral("NÃO TEM PERMISSÃO PARA ESTA OPERAÇÃO"), 0, QString());
    } else if (c == u"GERARIMP") {
        frmGeraImpDoc g(this);
        CentrarForm(&g);
        modal(g);
        if (g.bNcParcial) {
            // Crediting part of a document goes through the lines of the open current table.
            if (ObjMesas.MesaActiva()) CarregaLinhasCredito(g.DocumentoID, true, g.bNcValeDesconto);
            else MostraMsgBox(QStringLiteral("Para esta operação tem de seleccionar a mesa..."), 0, QString());
        }
    }
    else if (c == u"ENCOMENDAS") AbrirListaEncomendas();
    else if (c == u"IMPTAL") ImprimirUltimoDocumento();
    else if (c == u"DOC") AbrirListaDocumentos();
    else if (c == u"IMP_RESUMO") AbrirListaSessoes();
    else if (c == u"CFGMULTI") {
        // Choosing a configuration needs a session, so without one the command leads to the login
        // instead.
        if (s.CurrentSessao != 0) SeleccionaConfiguracao();
        else {
            SeleccionaUtilizador(false);
            ActivaBotaoPagar();
        }
    } else if (c == u"EDITOR") AbrirEditorMapas();
    else if (c == u"LISTAGENS") AbrirListagens();
    else if (c == u"EDTPAG") AbrirEditorMesas();
    else if (c == u"MODELOS") AbrirEditorModelos();
    else if (c == u"DESENHOMAPA") AbrirDesenhoMapas();
    else if (c == u"CONTADOS") ImprimirContaMesaTexto();
    else if (c == u"PROD") AbrirFichas(0);
    else if (c == u"CIVA") AbrirFichas(2);
    else if (c == u"CLI") AbrirFichas(1);
    else if (c == u"PRODUCAO") AbrirEntradaProducao();
    else if (c == u"CONCLUIR") AbrirConclusaoProducao();
    else if (c == u"DOCPROD") AbrirDocumentosProducao();
    else if (c == u"AJUSTARENC") AbrirAjusteEncomendas();
    else if (c == u"ACERCA") {
        frmAbout a(this);
        modal(a);
    } else if (c == u"AJUDA") AbreAjuda();
    else if (c == u"ESCONDER") LigarReceptor();
    else if (c == u"LIGARPDA") LigarProgramaPDA();
    else if (c == u"ENTREGAS") AbrirEntregas();
    else if (c == u"EFATURA") {
        // This property works in reverse: an operator who has it set is refused.
        if (direito(495)) {
            MostraMsgBox(QStringLiteral("Não tem autorização para realizar esta operação..."), 64, QStringLiteral("Criar Ficheiro SAFT"));
        } else {
            const config::ConfigBase& cfg = config::configBase();
            GeraSAFT(RegrasRecolha::ExportadorSAFT(cfg.AT_Ligar1192, cfg.AT_Ligar160, cfg.AT_Ligar274, posto().Forca274(),
                                                      QDate::currentDate()));
        }
    } else if (c == u"INV") AbrirInventarioFiscal();
}

// isHidden() looks at the panel's own state, so a menu opened while the sale window itself is not
// shown still counts as open. isVisible() would say no there.
bool frmRecolha::MenuAberto() const { return frOpcoes && !frOpcoes->isHidden(); }

void frmRecolha::AbreMenuOpcoes()
{
    ajudaGuardada_ = ajuda_;
    ajuda_ = 10010;
    if (frOpcoes->isVisible()) return;
    frOpcoes->show();
    frOpcoes->raise();
    GrupoMenuActual = 1;
    obMenu->PressBotao(1);
    frOpcoes->update();
}

void frmRecolha::FechaMenuOpcoes(bool repintar)
{
    if (!frOpcoes->isHidden()) {
        frOpcoes->hide();
        update();
        // The product page is painted again just when it was on show and the caller wants it.
        if (!PagProdutos->isHidden() && repintar) MostraPaginaProdutos(ObjMesas.ProdutosMesaActual());
        // Under an open menu the counter entry had lost the focus; giving it back lets the next
        // scanned code land in the reference field.
        if (frPOSBase->isVisible()) EcrPosRef->setFocus();
    }
    ajuda_ = ajudaGuardada_;
}

// ---- operator and till session ----------------------------------------------------------------

void frmRecolha::SeleccionaUtilizador(bool comConfiguracao)
{
    // The inactivity count and the timer are stopped before the login opens, so that frScreen does
    // not stay over it.
    MinutosInactivo = 0;
    frScreen->hide();
    TimerScreen.stop();
    {
        // The block destroys the login window before the station is configured again. Its outcome
        // is not asked for: the steps below go by the session as it now stands, also after a
        // cancelled login.
        FrmUsrAcesso login;
        login.UsoInicial = comConfiguracao;
        login.AdoCn = &ligacao();
        login.PosicionaJanela = [this](QDialog& d) { PosicionarForm(&d); };
        login.OpenForm(this, false);
    }
    if (comConfiguracao) {
        update();
        // The configuration may differ for the new session, so the station is set up again before
        // the bill is emptied and the table title asks for a selection.
        ConfiguraPosto();
        CarregaContaMesa(QStringLiteral("0"), false, false);
        FundoMesaActual->settexto(QStringLiteral("Seleccionar ") + sessao().DescBTMesa().toUpper());
        EcrStatus[QStringLiteral("CONFIG")]->setText(posto().NomeConfig());
    }
    ActualizaEstadoSessao(false);
}

void frmRecolha::ActualizaEstadoSessao(bool reconfigurar)
{
    clsSessao& s = sessao();
    // The operator may have changed since the menu was built, so the menu is matched to the
    // present one before the session state is worked out.
    AcertaMenuUtilizador();
    const int estado = s.SeleccionarEstado(posto().UsaMesas());
    s.ActivarSessao(estado);
    // In states 1 and 2 there is a working session and sales take its date: a session opened on
    // the 3rd and still open on the 4th goes on dating them the 3rd. In other states the working
    // date is today.
    if (estado == 1 || estado == 2) {
        if (reconfigurar) ConfiguraPosto();
        visorCaixa(true);
        DataTrabalho() = s.SessaoData;
    } else {
        visorCaixa(false);
        DataTrabalho() = QDate::currentDate();
    }
    ActivaBotaoPagar();
}

void frmRecolha::AbrirCaixa()
{
    clsSessao& s = sessao();
    // With no session known the opening screen is offered; with one known, its state is checked
    // again before saying that it is already open.
    if (s.SessaoPrincipalID <= 0) {
        // Both must hold: the operator has right 317 and the station is not barred from payments.
        if (direito(317) && !posto().BloqPagamento()) {
            // Stations without the 2012 screens have the older opening screen.
            std::unique_ptr<frmCxOpen> f =
                posto().VerV2012() ? std::make_unique<frmCxOpen>(this) : std::make_unique<frmCaixaOpen>(this);
            CentrarForm(f.get());
            comEstrela([&] { modal(*f); });
            if (!f->bCancela) {
                // The screen shown as the database has it: a session not read is told, not taken
                // for a closed till.
                if (const platform::ResultadoDe<bool> lida = s.LoadInfoSessao(); !lida) ActualizaSessaoCaixa(lida.resultado());
                else ActualizaEstadoSessao(true);
            }
        } else MostraMsgBox(QStringLiteral("NÃO TEM PERMISSÕES PARA ESTA OPERAÇÃO"), 48, QString());
    } else if (const platform::ResultadoDe<bool> aberta = s.EstadoSessao(); aberta && *aberta) {
        MostraMsgBox(QStringLiteral("JÁ ESTÁ UMA SESSÃO EM ABERTO"), 48, QString());
        visorCaixa(true);
        DataTrabalho() = s.SessaoData;
    } else {
        // Reached when the check failed and also when it found the session closed. The result is
        // passed on so that ActualizaSessaoCaixa can tell the two apart.
        ActualizaSessaoCaixa(aberta.resultado());
        DataTrabalho() = QDate::currentDate();
    }
}

void frmRecolha::MovimentosCaixa()
{
    comEstrela([&] {
        // The result says whether the check worked and its value whether the till is open, so the
        // value is read second. The operator's right is looked at after that, with a till known to
        // be open.
        if (const platform::ResultadoDe<bool> aberta = sessao().EstadoSessao(); aberta && *aberta) {
            if (direito(319) && !posto().BloqPagamento()) {
                frmCxMov f(this);
                CentrarForm(&f);
                modal(f);
            } else MostraMsgBox(QStringLiteral("NÃO PERMISSÃO PARA ESTA OPERAÇÃO!"), 48, QString());
        } else {
            ActualizaSessaoCaixa(aberta.resultado());
        }
    });
}

void frmRecolha::FecharCaixa()
{
    // A failed check and a closed till both stop here. The value may be read just after the result
    // is known to be good, so the order of the two tests matters.
    if (const platform::ResultadoDe<bool> aberta = sessao().EstadoSessao(); !aberta || !*aberta) {
        visorCaixa(false);
        ActualizaSessaoCaixa(aberta.resultado());
        return;
    }
    if (!direito(318) || posto().BloqPagamento()) {
        MostraMsgBox(QStringLiteral("NÃO TEM PERMISSÃO PARA ESTA OPERAÇÃO"), 48, QString());
        return;
    }
    comEstrela([&] {
        frmCxClose f(this);
        CentrarForm(&f);
        modal(f);
        // A cancelled closing leaves the session state untouched; a completed one makes the screen
        // take up the state that follows.
        if (!f.Cancelar) ActualizaEstadoSessao(false);
    });
}

void frmRecolha::ImprimirResumoCaixa()
{
    if (!direito(320) || posto().BloqPagamento()) {
        MostraMsgBox(QStringLiteral("NÃO TEM PERMISSÃO PARA ESTA OPERAÇÃO"), 48, QString());
        return;
    }
    clsSessao& s = sessao();
    if (const platform::ResultadoDe<bool> aberta = s.EstadoSessao(); !aberta || !*aberta) {
        ActualizaSessaoCaixa(aberta.resultado());
        return;
    }
    // 6 is the answer that goes on; any other leaves without printing.
    if (MostraMsgBox(QStringLiteral("CONFIRMA A IMPRESSÃO DE RESUMO DE CAIXA"), 36, QString()) != 6) return;
    const QString modelo = posto().ModeloResumo();
    // The model's first letter decides: a name starting with L, in either case, is a text listing
    // that receives till, session and date. Other names go to the till movements printing.
    if (modelo.startsWith(u'L', Qt::CaseInsensitive))
        ImprimirListagemCaixa(modelo, posto().CaixaCodigo(), s.SessaoPrincipalID, s.SessaoData);
    else impressao::ImprimeMovimentosCaixa(QString(), qint32(s.SessaoPrincipalID), modelo, posto().ImprimirResumo());
}

void frmRecolha::ImprimirListagemCaixa(const QString& ficheiro, const QString& caixa, long idSessao, const QDate& data)
{
    AvisosListagemTexto::mostra(ListagemTexto::ImprimirListagemCaixa(ficheiro, caixa, qint32(idSessao), data, &ligacao()), 16);
}

// The answer is the outcome as MostraGaveta reports it after telling the operator. No right is
// tested here.
bool frmRecolha::AbrirGaveta()
{
    return impressao::MostraGaveta(Brel2004Rotinas::AbrirGaveta(posto().ModeloGaveta(), pastaPrograma()));
}

// ---- leaving ---------------------------------------------------------------------------------

// Any failure on the way out is told and the program stays, with nothing of it half done.
void frmRecolha::SairPrograma()
{
    // TentaSair returns a failure without hiding the star, so it is hidden here before the
    // message.
    const auto falhou = [this](const QString& porque) {
        Estrela->hide();
        update();
        DV2004RotinasBase::MostraInfo(QStringLiteral("Falha ao fechar programa:") + porque);
    };
    try {
        // Failures arrive in two ways, as a returned result or as an exception, and both end in
        // the same message. An operator who decides to stay is not a failure: TentaSair returns a
        // good result for that.
        if (const platform::Resultado r = TentaSair(); !r) falhou(r.texto());
    } catch (const std::exception& e) {
        falhou(QString::fromUtf8(e.what()));
    }
}

// Goes through the exit in the order backup, question, window position, unloading. What cannot be
// taken back comes last, so a refusal or failure on the way leaves the program working.
platform::Resultado frmRecolha::TentaSair()
{
    const clsPostoVenda& p = posto();
    if (p.EstrelaON()) {
        Estrela->show();
        Estrela->raise();
    }
    // With backups configured, a false answer from the backup step keeps the program open without
    // a message here.
    if (p.Backup() != 0 && !BackupSaida()) {
        Estrela->hide();
        return {};
    }
    int escolha = 0;
    // A station set to switch the machine off, without the command to do it, asks as any other.
    if (p.Shutdown() == 1 && DV06Shutdown::ComandoModo(4).trimmed().isEmpty()) {
        escolha = PerguntaTerminar(this);
    } else if (p.Shutdown() != 0) {
        // From here on, 1 switches the machine off, 2 leaves the program and 0 stays. Here the
        // station has fixed the choice, so the operator just confirms it, and any answer but 6
        // turns it into 0.
        escolha = p.Shutdown() == 1 ? 1 : 2;
        if (MostraMsgBox(QStringLiteral("Confirma esta operação?"), 36,
                         escolha == 1 ? QStringLiteral("Encerrar o Sistema") : QStringLiteral("Regressar ao Linux")) != 6)
            escolha = 0;
    } else {
        escolha = PerguntaTerminar(this);
    }
    if (escolha == 0) {
        Estrela->hide();
        update();
        return {};
    }
    // The position is stored in units of a fifteenth of a pixel: a left edge at 100 is written as
    // 1500, and a reader has to use the same factor. The last entry tells maximized (2), minimized
    // (1) or normal (0).
    const QRect g = geometry();
    // The window's place for the next start: a store that cannot be written stops the way out
    // (the operator is told why), as any other failure of it.
    const std::pair<const char*, double> posicao[] = {
        {"MainLeft", g.x() * 15.0}, {"MainTop", g.y() * 15.0}, {"MainWidth", g.width() * 15.0}, {"MainHeight", g.height() * 15.0},
        {"Janela", isMaximized() ? 2 : isMinimized() ? 1 : 0}};
    // The first value that fails to be saved ends the loop and the exit; the database is still
    // open at that point.
    for (const auto& [chave, valor] : posicao)
        if (const platform::Resultado r = RegistoUtilizador::SaveSetting(QStringLiteral("PLOVEX2006"), QStringLiteral("Settings"),
                                                                         QString::fromLatin1(chave), QString::number(valor));
            !r)
            return r;
    Estrela->hide();
    update();
    // Called after everything that could still keep the program open, since it closes the database
    // connection.
    DescarregaPrograma(escolha);
    return {};
}

// Builds the sentence shown with the exit question, or an empty text when there is nothing to warn
// about. It informs and does not prevent leaving.
QString frmRecolha::AvisoSaida()
{
    // What leaving now leaves behind, read before the question: an open till, accounts unpaid.
    QStringList partes;
    // A production terminal counts as always in session without a till: none to speak of.
    if (!DV2004RotinasBase::Valores().ModoProducao) {
        const platform::ResultadoDe<bool> aberta = sessao().EstadoSessao();
        // A till that could not be checked is mentioned, because silence would read as a closed
        // one.
        if (!aberta) partes << QStringLiteral("a sessão do caixa não pôde ser verificada");
        else if (*aberta) partes << QStringLiteral("o caixa está aberto");
    }
    int contas = 0;
    try {
        contas = ContaMesa::ContasComLinhas(ligacao());
    } catch (const std::exception&) {
        contas = 0; // unknown: nothing said of them
    }
    // The wording follows the session's setting: accounts are called tables or cards, with
    // separate texts for one and for several.
    const bool mesas = sessao().CfgMesa;
    if (contas == 1) partes << (mesas ? QStringLiteral("há 1 mesa com conta por pagar") : QStringLiteral("há 1 cartão com conta por pagar"));
    else if (contas > 1)
        partes << (mesas ? QStringLiteral("há %1 mesas com conta por pagar") : QStringLiteral("há %1 cartões com conta por pagar")).arg(contas);
    if (partes.isEmpty()) return {};
    // With the till open and three unpaid tables this gives "Atenção: o caixa está aberto e há 3
    // mesas com conta por pagar."
    return QStringLiteral("Atenção: ") + partes.join(QStringLiteral(" e ")) + u'.';
}

void frmRecolha::DescarregaPrograma(int escolha)
{
    // The display is updated and the connection closed before either way of ending, so that both
    // leave the database properly released.
    visorCaixa(false);
    if (ligacao().IsOpen()) ligacao().Close();
    if (escolha == 2) {
        base::servicos().terminaPrograma(2);
        return;
    }
    // The program ends after the switch-off command has been accepted; if it fails, its text is
    // shown and the program is not ended here.
    if (const platform::Resultado r = DV06Shutdown::DesligaWindows(4)) base::servicos().terminaPrograma(1);
    else DV2004RotinasBase::MostraInfo(r.paraRegisto(), QStringLiteral("Dorvamelix"), 1);
}

bool frmRecolha::BackupSaida()
{
    // On a day with no backup due the answer is true, which lets the exit go on; on a backup day
    // the backup screen's answer decides.
    return RegrasRecolha::DiaDeBackup(posto().Backup(), QDate::currentDate()) ? AbrirBackups() : true;
}

// A backup screen that cannot open (another copy still running, a failure while it opens)
// keeps the program open.
bool frmRecolha::AbrirBackups()
{
    bool r = false;
    try {
        // Thrown so that a copy already running takes the same way out as a screen that fails to
        // open: one message and a false answer.
        if (frmCopia::EmExecucao()) throw std::runtime_error("já há uma cópia de segurança em curso.");
        comEstrela([&] {
            frmCopia c(this, &posto());
            c.Livre = !posto().BackupSempre();
            CentrarForm(&c);
            modal(c);
            // Copied while the screen still exists; it is destroyed at the end of this block.
            r = c.Resultado;
        });
    } catch (const std::exception& e) {
        // The star may have been raised by TentaSair and must not cover the error message.
        Estrela->hide();
        DV2004RotinasBase::MostraErro(QStringLiteral("ABRIR ECRÃ DE BACKUPS"), -1, QString::fromUtf8(e.what()));
        return false;
    }
    return r;
}

// Asks how to leave and returns the answer in TentaSair's terms, 0 meaning to stay. The warning is
// read before the question opens, so it describes the moment of asking.
int frmRecolha::PerguntaTerminar(QWidget* dono)
{
    frmStop s(dono, &posto());
    s.setAviso(AvisoSaida());
    CentrarForm(&s);
    modal(s);
    dono->update();
    return s.Resposta;
}

// ---- listings and station reports ------------------------------------------------------------

bool frmRecolha::ActivaListagem(long num, QVariantList* parametros)
{
    db::Connection& cn = ligacao();
    // The authorization is part of the query: a listing is found if it is open to everyone or
    // assigned to this operator in UserLista. An empty result therefore means either missing or
    // not allowed, which is why one message covers both.
    const QString sql = QStringLiteral("SELECT * from Listagens  WHERE ( TodosListagem = 1 OR  NumListagem IN ( SELECT NumListagem "
                                       "FROM UserLista WHERE CodUser = %1 ) ) AND NumListagem = %2")
                            .arg(DV2004RotinasBase::SQLTexto(users::userFact().CODIGO))
                            .arg(num);
    // Without a connection an empty recordset takes the place of the query, and the error below
    // then says that there is no connection.
    db::Recordset rs = cn.IsOpen() ? cn.OpenRecordset(sql) : db::Recordset();
    if (!rs.ok()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Actualizar a versão para Listagem Configuráveis"), -1,
                                      cn.IsOpen() ? rs.error() : QStringLiteral("Sem ligação"));
        return false;
    }
    if (rs.Eof()) {
        MostraMsgBox(QStringLiteral("LISTAGEM NÃO EXISTE OU NÃO TEM AUTORIZAÇÃO"), 0, QString());
        return false;
    }
    // No bag from the caller: the sale point's session and till parameters.
    QVariantList padrao;
    // From here on there is a list to work with, the caller's or a local one. A caller's empty
    // list is filled in place, so the caller gets the default parameters back.
    if (!parametros) parametros = &padrao;
    if (parametros->isEmpty())
        *parametros = RegrasRecolha::ParametrosListagem(sessao().SessaoData, sessao().SessaoNumero, posto().CaixaCodigo(),
                                                        QDate::currentDate());
    // The field is text and is read as a number, so a blank counts as zero and the listing is
    // refused. The method still returns true, since the listing itself was found.
    if (int(platform::Val(rs.Text(QStringLiteral("TemListagem")))) == 0) {
        MostraMsgBox(QStringLiteral("TIPO DE LISTAGEM NÃO AUTORIZADA"), 0, QString());
    } else {
        // The run screen, modal over the sale screen, with the caller's bag or the sale
        // point's session and till parameters.
        Cls2004ListaParSql bag;
        // The list counts from 0 and the parameters from 1, so the first value becomes parameter
        // 1.
        for (int i = 0; i < parametros->size(); ++i) bag.InserirParametro(qint16(i + 1), parametros->at(i));
        frm2004ListaPreview f(this);
        f.AdoCn = &cn;
        f.ListagemLayout = rs.Text(QStringLiteral("ConfListagem"));
        f.Parametros = &bag;
        f.AutoVer = false;
        f.Impressora = rs.Text(QStringLiteral("ImpressoraListagem"));
        f.NumeroListagem = qint32(num);
        // The run screen reads its definition, header and parameters before it shows.
        if (const platform::Resultado carregado = f.Carregar(); !carregado)
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR NOVO ECRÃ"), -1, carregado.paraRegisto());
        else modal(f);
        if (frDados) frDados->setVisible(true);
    }
    update();
    return true;
}

void frmRecolha::ImprimeRelatorioPosto(int n)
{
    // This local has the same name as the namespace, but a name before :: is looked up among
    // namespaces and types, so users::userFact() below still works.
    const QString users = posto().RelUser(n).trimmed();
    // A blank list leaves the report open to whoever is logged in; otherwise the operator's code
    // must be in it.
    if (!users.isEmpty() && !RegrasRecolha::UtilizadorNaLista(users::userFact().CODIGO, users)) {
        MostraMsgBox(QStringLiteral("Não tem autorização para imprimir relatório"), 48, QString());
        update();
        return;
    }
    // The session's date, number and till, its month's first and last day, the session id.
    const QDate d = sessao().SessaoData;
    const QDate primeiro(d.year(), d.month(), 1);
    Cls2004ListaParSql bag;
    // The numbers are how a report's text refers to these values. Number 6, the session id, is
    // also what LeParametro looks for below to recognize a report of the session, so the numbering
    // must not be changed in one place alone.
    bag.InserirParametro(1, d.toString(QStringLiteral("yyyy-MM-dd")));
    bag.InserirParametro(2, qint32(sessao().SessaoNumero));
    bag.InserirParametro(3, posto().CaixaCodigo());
    bag.InserirParametro(4, primeiro.toString(QStringLiteral("yyyy-MM-dd")));
    // The last day is found by going one month on from the first and one day back, which handles
    // months of different length: February of a leap year gives 29.
    bag.InserirParametro(5, primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    // No session open: a report of the session has nothing to list, and says so; another one
    // gets an id no document carries, not the 0 of those kept outside any session.
    if (sessao().SessaoPrincipalID <= 0 && ListagemTexto::LeParametro(posto().RelNome(n).trimmed(), 6)) {
        MostraMsgBox(QStringLiteral("NÃO HÁ SESSÃO DE CAIXA ABERTA: «%1» é da sessão e não foi impresso. Abra o caixa («Caixa», "
                                    "«Abertura do Caixa») e imprima-o então.")
                         .arg(posto().RelMenu(n).trimmed()),
                     48, QString());
        update();
        return;
    }
    bag.InserirParametro(6, sessao().SessaoPrincipalID > 0 ? qint32(sessao().SessaoPrincipalID) : qint32(-1));
    AvisosListagemTexto::mostra(ListagemTexto::ImprimirListagem(posto().RelNome(n).trimmed(), bag, &ligacao()), 16);
    update();
}

void frmRecolha::AbrirEditorMapas()
{
    if (!users::userFact().Supervisor) {
        MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
        return;
    }
    // This editor stays open beside the sale screen instead of being modal, so it cannot be a
    // local object. WA_DeleteOnClose frees it when it is closed.
    auto* e = new frm2004EditorMapas(this);
    e->setAttribute(Qt::WA_DeleteOnClose);
    e->Master = false;
    e->AdoCn = &ligacao();
    e->show();
}

void frmRecolha::AbrirListagens()
{
    if (!users::userFact().Supervisor) {
        MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
        return;
    }
    // The session and till parameters a listing of the "Mapas" rows gets, then the session's
    // id as the station's text listings get it (their sixth).
    QVariantList parametros = RegrasRecolha::ParametrosListagem(sessao().SessaoData, sessao().SessaoNumero,
                                                                posto().CaixaCodigo(), QDate::currentDate());
    parametros << qint32(sessao().SessaoPrincipalID);
    frmListagens f(ligacao(), parametros, this);
    if (!f.Carregar()) return;
    CentrarForm(&f);
    modal(f);
    if (frDados) frDados->setVisible(true);
    update();
}

void frmRecolha::AbrirEditorModelos()
{
    if (users::userFact().Supervisor) {
        frm2004EditDos f(&ligacao(), this);
        modal(f);
    } else MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
}

void frmRecolha::AbrirDesenhoMapas()
{
    if (!users::userFact().Supervisor) {
        MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
        return;
    }
    frmDesenhoMapa f(&ligacao(), this);
    modal(f);
}

// The open table's bill on the bill slot's printer through the text template DOSCONTAMESA
// (kind 002); its lines are then marked billed.
void frmRecolha::ImprimirContaMesaTexto()
{
    if (!users::userFact().Supervisor) {
        MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
        return;
    }
    const QString mesa = ObjMesas.MesaActual();
    // A table with no lines is treated like no table at all, so an empty bill is not printed.
    if (mesa.trimmed().isEmpty() || !ContaMesa::TemLinhas(ligacao(), mesa)) {
        MostraMsgBox(QStringLiteral("Para esta operação tem de seleccionar a mesa..."), 0, QString());
        return;
    }
    Currency total;
    // The total is read before a printer is looked for and goes to the template as a value. If it
    // cannot be read, nothing is printed.
    try {
        total = ContaMesa::TotalBotaoMesa(ligacao(), mesa, DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato)).total;
    } catch (const std::exception& e) {
        MostraMsgBox(QStringLiteral("Não foi possível ler a conta da mesa %1: %2").arg(mesa, QString::fromUtf8(e.what())), 16, QString());
        return;
    }
    // The printer depends on the working date, so it is the session's date that counts and not
    // necessarily today's.
    const QString impressora = posto().ContaImprimir(DataTrabalho()).trimmed();
    if (impressora.isEmpty()) {
        MostraMsgBox(QStringLiteral("O posto não tem impressora para a conta de mesa (Configurar Posto)."), 48, QString());
        return;
    }
    clsImpContaDos conta;
    conta.AdoCn = &ligacao();
    conta.setPasta(pastaPrograma());
    impressao::Mostra(conta.ImprimirContaMesa(mesa, ObjMesas.DescritivoMesaActual(), ObjMesas.GrupoMesaActual(), QStringLiteral("DOSCONTAMESA"),
                                              impressora, total, Currency()));
}

void frmRecolha::AbrirFichas(int k)
{
    // Kind 0 is the product file with right 118, kind 1 the customer file with right 162, and kind
    // 2 the tax table for supervisors. A kind outside these leaves without a message.
    const bool pode = (k == 0 && direito(118)) || (k == 1 && direito(162)) || (k == 2 && users::userFact().Supervisor);
    if (k < 0 || k > 2) return;
    if (!pode) {
        MostraMsgBox(QStringLiteral("Não tem autorização para esta operação."), 48, QString());
        return;
    }
    if (k == 0) {
        AbrirFichaProdutos();
        return;
    }
    if (k == 2) {
        AbrirListaPCIVA();
        return;
    }
    if (k == 1) {
        frDados->hide();
        {
            // The older and the newer customer file are handled through the same pointer type. The
            // inner block destroys the screen before the sale panel is shown again.
            std::unique_ptr<frmKVClienteNew> f = posto().OldCliente() ? std::make_unique<frmKVCliente>(QString(), this)
                                                                       : std::make_unique<frmKVClienteNew>(QString(), false, this);
            PosicionarFicha(f.get());
            modal(*f);
        }
        frDados->show();
    }
}

// The product file, newer or older as the station says, over the sale screen's panel (the
// whole sale screen when the panel is too small for it).
void frmRecolha::AbrirFichaProdutos()
{
    // Override cursors stack up, so this one has to be restored exactly once and before the file
    // is shown; that is why the result of Abrir() is kept and tested afterwards.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<EcraFichaProduto> f;
    if (posto().OldProduto()) f = std::make_unique<frmKVProduto>(this);
    else f = std::make_unique<frmKVProdutoNew>(this);
    const bool aberto = f->Abrir();
    QApplication::restoreOverrideCursor();
    if (aberto) {
        PosicionarFicha(f.get(), QSize(600, 407));
        f->Mostrar();
    }
    update();
}

void frmRecolha::ImprimirUltimoDocumento()
{
    // The id of the last document is held by the checkout object; zero or less means it has none
    // to print.
    if (fecho().mUltimoIdDocumento <= 0) {
        MostraMsgBox(QStringLiteral("NÃO EXISTE INFORMAÇÃO SOBRE O ÚLTIMO DOCUMENTO"), 0, QString());
        return;
    }
    // Another property that works in reverse: having it set forbids reprinting.
    if (direito(497)) {
        MostraMsgBox(QStringLiteral("Não tem permissão para esta operação..."), 64, QStringLiteral("Imprimir último documento"));
        return;
    }
    if (MostraMsgBox(QStringLiteral("Imprimir último documento registado"), 36, QStringLiteral("IMPRIMIR DOCUMENTO")) == 6)
        fecho().ReimprimeUltimoDocumento(1);
}

void frmRecolha::CarregaAtalhos()
{
    const int m = EcrComboProd->count();
    // Both designs show the entries of EcrComboProd in the same order. The newer control receives
    // a list of whatever length, with the entry's position as its identifier.
    if (posto().VerV2012()) {
        PagAtalhos->setNavVisible(false);
        PagAtalhos->setMaxButtons(short(m));
        PagAtalhos->ClearListaItem();
        for (int i = 0; i < m; ++i) PagAtalhos->AddItemLista(EcrComboProd->itemText(i), short(i), short(i));
        PagAtalhos->setPicture(ImgbaseAtalho);
        PagAtalhos->setPictureVisible(posto().VerImagensProduto());
        PagAtalhos->ShowBarra();
        return;
    }
    // The older frame has a fixed number of buttons, so entries beyond it get none. The tag keeps
    // the position in EcrComboProd, which is how a pressed button leads back to its entry.
    for (int i = 0; i < m && i < frAtalhos->CountBotoes(); ++i) {
        frAtalhos->setBotaoTexto(short(i), EcrComboProd->itemText(i));
        frAtalhos->setBotaoVisible(short(i), true);
        frAtalhos->setBotaoTag(short(i), QString::number(i));
        frAtalhos->LoadImagemBotao(short(i), ImgbaseAtalho);
    }
}

void frmRecolha::ActualizaSessaoCaixa(const platform::Resultado& verificacao, bool venda)
{
    // The session could not be read (a server that does not answer): said as it is, and the
    // station's connections are not opened again to wait once more. The engine's text goes to
    // the log, not to the operator.
    if (!verificacao) {
        qWarning().noquote() << "Sessão de caixa não verificada:" << verificacao.paraRegisto();
        MostraMsgBox(clsSessao::MensagemSemLigacao(verificacao, venda), 48, QString());
        return;
    }
    // The check worked but the till was not found open. If an id is still held, the station is
    // configured again to take up the real state; with no id there is just the message to give.
    if (sessao().SessaoPrincipalID > 0) {
        MostraMsgBox(QStringLiteral("SESSÃO DE CAIXA VAI SER ACTUALIZADA"), 0, QString());
        ConfiguraPosto();
    } else {
        MostraMsgBox(QStringLiteral("NÃO EXISTE SESSÃO DE CAIXA"), 0, QString());
    }
}

// ---- screens of other parts ----------------------------------------------------------------

void frmRecolha::LigarProgramaPDA()
{
    if (ProgramaPDALigado) {
        MostraMsgBox(QStringLiteral("Receptor de mensagens já está ligado."), 0, QString());
        return;
    }
    // Set before the start: a second try after a failed start gets the message above.
    ProgramaPDALigado = true;
    if (!SaidaRaw::ExecutaComando(posto().PathCmdPDA()))
        DV2004RotinasBase::MostraInfo(QStringLiteral("Comando não encontrado:") + posto().PathCmdPDA(), QStringLiteral("Dorvamelix"), 1);
}

void frmRecolha::ConfigurarEnvioFTP()
{
    if (users::userFact().Supervisor) {
        frmFTPCfg f(&ligacao(), QString(), this);
        CentrarForm(&f);
        modal(f);
    } else MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
}

void frmRecolha::EnviarDadosSede()
{
    frmFTPExport f(nullptr, QString(), this);
    CentrarForm(&f);
    modal(f);
}

// Its window when it is open, else the program started (on X11; elsewhere always started).
void frmRecolha::MostraAppExterna()
{
    if (platform::TrazJanelaParaFrente(posto().AppExterna())) return;
    // Left running as the shift's back office, not ended at a print command's limit.
    const QString cmd = posto().PathAppExterna();
    if (const platform::Resultado r = SaidaRaw::ExecutaComando(cmd, true); !r) {
        // The technical text goes to the log, while the operator sees the command that could not
        // be started.
        qWarning("%s", qPrintable(r.paraRegisto()));
        DV2004RotinasBase::MostraInfo(QStringLiteral("Comando não encontrado:") + cmd, QStringLiteral("Dorvamelix"), 1);
    }
}

void frmRecolha::MinimizaEcra() { showMinimized(); }

void frmRecolha::MoverEcra()
{
    widgets::Frm2004Move m(this);
    m.Obj = this;
    m.Carregar();
    CentrarForm(&m);
    modal(m);
}

void frmRecolha::AbrirConfPosto()
{
    if (!users::userFact().Supervisor) {
        MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
        return;
    }
    frDados->hide();
    {
        frmConfPosto f(posto(), this, Fundo ? int32_t(Fundo->BackColor()) : int32_t(0x8000000F));
        // The configuration screen opens some windows of other parts through these functions. Each
        // receives the window to open over, so the new one stays above the configuration screen.
        f.abridores.EscolheProduto = [this](QString& ref, QString& id, QString& desc, QWidget* dono) {
            SelProduto p(dono);
            p.bUsaTabRel = false;
            p.AdoCn = &ligacao();
            p.myRefProduto = ref;
            p.mIdEntidade = 0;
            p.bMeusCodigos = true;
            p.FiltroDocumento.clear();
            p.Mostra(dono);
            // Returning before the assignments leaves ref, id and desc as they were when nothing
            // is chosen.
            if (!p.bSelecionou) return false;
            ref = p.ProdutoSel;
            id = QString::number(p.IdProdutoSel);
            desc = p.DescProdutoSel;
            return true;
        };
        f.abridores.TestaPortas = [](QWidget* dono) {
            frm06Visor v(dono);
            v.exec();
        };
        f.abridores.EditorBackups = [&f](QWidget* dono) {
            frmEditorCfgCpy e(dono);
            e.usoKV = true;
            e.MyDono = dono;
            // Holding f by reference works because the editor runs inside exec() while f is still
            // open, so the function cannot outlive it.
            e.AposGravar = [&f] { f.ConfigArranque(); };
            e.exec();
        };
        f.bCarrega = true;
        CentrarForm(&f);
        f.Abrir();
        modal(f);
    }
    // The screen is already destroyed here, and the station is configured again however it was
    // closed. The sale panel comes back afterwards, so it appears with the new settings.
    ConfiguraPosto();
    frDados->show();
}

// Right 324 is tested by ExecutaComandoMenu and not here, so another caller has to test it first.
void frmRecolha::EditaListaProdutosMesas()
{
    frDados->hide();
    {
        FrmEditaFile f(&ligacao(), this);
        CentrarForm(&f);
        modal(f);
    }
    frDados->show();
}

void frmRecolha::AbrirEditorMesas()
{
    if (users::userFact().Supervisor) {
        // The table layout is a text file in the station's folder: a layout named SALA is edited
        // as SALA.TXT.
        frmEditorMesas f(FicheiroBotoes::CaminhoNaPasta(posto().Pasta(), posto().FileDesenhoMesas() + QStringLiteral(".TXT")), this);
        PosicionarForm(&f);
        modal(f);
    } else MostraMsgBox(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"), 64, QString());
}

void frmRecolha::AbrirListaSessoes()
{
    // The same right that ImprimirResumoCaixa asks for, so whoever may print the till summary may
    // also see the sessions.
    if (direito(320)) {
        frmListaSessao f(&ligacao(), this);
        PosicionarForm(&f);
        modal(f);
    } else MostraMsgBox(QStringLiteral("NÃO TEM PERMISSÃO PARA ESTA OPERAÇÃO"), 64, QString());
}

// Gives access to the function that creates the production entry screen. The provider stores it
// through the returned reference, so this file need not know the class. As a local static it is
// ready at the first call, even during program start; while it is empty, AbrirEntradaProducao says
// the screen is unavailable.
std::function<QDialog*(QWidget*)>& frmRecolha::FabricaEntradaProducao()
{
    static std::function<QDialog*(QWidget*)> f;
    return f;
}

std::function<QDialog*(QWidget*)>& frmRecolha::FabricaConclusaoProducao()
{
    static std::function<QDialog*(QWidget*)> f;
    return f;
}

std::function<QDialog*(QWidget*)>& frmRecolha::FabricaDocumentosProducao()
{
    static std::function<QDialog*(QWidget*)> f;
    return f;
}

void frmRecolha::AbrirDocumentosProducao()
{
    if (!FabricaDocumentosProducao()) return Indisponivel(QStringLiteral("Os documentos de produção"));
    // The factory hands the dialog over. Although it has this window as parent, unique_ptr deletes
    // it first and Qt then removes it from the parent, so it is not deleted twice.
    std::unique_ptr<QDialog> d(FabricaDocumentosProducao()(this));
    PosicionarForm(d.get());
    comEstrela([&] { modal(*d); }, true);
}

std::function<QDialog*(QWidget*)>& frmRecolha::FabricaAjusteEncomendas()
{
    static std::function<QDialog*(QWidget*)> f;
    return f;
}

void frmRecolha::AbrirAjusteEncomendas()
{
    // An empty std::function would throw when called, so it is tested before use and the operator
    // is told that the screen is missing.
    if (!FabricaAjusteEncomendas()) return Indisponivel(QStringLiteral("O ajuste das encomendas"));
    std::unique_ptr<QDialog> d(FabricaAjusteEncomendas()(this));
    PosicionarForm(d.get());
    comEstrela([&] { modal(*d); }, true);
}

void frmRecolha::AbrirEntradaProducao()
{
    if (!FabricaEntradaProducao()) return Indisponivel(QStringLiteral("A entrada em produção"));
    std::unique_ptr<QDialog> d(FabricaEntradaProducao()(this));
    PosicionarForm(d.get());
    comEstrela([&] { modal(*d); }, true);
}

void frmRecolha::AbrirConclusaoProducao()
{
    if (!FabricaConclusaoProducao()) return Indisponivel(QStringLiteral("A conclusão da produção"));
    std::unique_ptr<QDialog> d(FabricaConclusaoProducao()(this));
    PosicionarForm(d.get());
    comEstrela([&] { modal(*d); }, true);
}

void frmRecolha::AbrirEntregas()
{
    // One of the three rights is enough to get in; the refusal needs them all to be missing.
    if (!direito(436) && !direito(437) && !direito(438)) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Não tem permissões para esta operação."), QStringLiteral("Dorvamelix"), 1);
        return;
    }
    // The sale point's first document type; the operator types the number.
    const clsPostoVenda& p = posto();
    FrmEstafeta f(this);
    f.Restrito = true;
    f.IdTipoDoc = p.TipoDocID(0);
    f.TxtDocumento = p.TipoDocDescricao(0);
    f.ModeloUso = p.TipoDocModelo(0);
    f.ImpressoraUso = p.TipoDocImprimir(0);
    f.AdoCn = &ligacao();
    CentrarForm(&f);
    comEstrela([&] { modal(f); });
}

void frmRecolha::AbrirInventarioFiscal()
{
    comEstrela([this] {
        // The panel is disabled and not hidden, so it stays in view behind the inventory without
        // taking input, and it is enabled again once that window closes.
        frDados->setEnabled(false);
        frmInvKV f(this);
        modal(f);
        frDados->setEnabled(true);
    });
}

