// The sale screen's remote-command receiver (hand-held terminals), the table bill, the lines
// a credit note or a voucher brings, the off-line lock and the monthly SAF-T export.
#include "pos/ui/frmRecolha.h"
#include "config/ui/AvisosConfig.h"
#include "base/LigacaoFerramenta.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasLigacao.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/RotinasEmpresa.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "pos/ComandosRemotos.h"
#include "pos/ExportaSAFT.h"
#include "pos/OperacoesConta.h"
#include "pos/clsSessao.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/frmMsgGuia.h"
#include "print/RotinasImpressao.h"
#include "users/cls2004UserFact.h"
#include "users/clsControloLog.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFrame.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/PainelBotoes.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>

using RotinasPosto::MostraMsgBox;

// ---- remote commands -----------------------------------------------------------------------

void frmRecolha::LigarReceptor()
{
    // MinutosInactivo restarts from zero and TimerScreen is stopped below, so the receiver panel
    // stays up until PararReceptor takes it down.
    MinutosInactivo = 0;
    // Must be true before the first poll: ProcessaComandosRemotos stops Tm_Pda on entry and starts
    // it again only while this flag is set.
    ModoReceptor = true;
    for (QWidget* w : {static_cast<QWidget*>(frScreen), static_cast<QWidget*>(btStop), static_cast<QWidget*>(btHide),
                       static_cast<QWidget*>(MsgDeamon)})
        w->show();
    frScreen->raise();
    TimerScreen.stop();
    // setPlainText replaces whatever an earlier run left in the panel; later messages are appended
    // by EscreveMsgReceptor.
    MsgDeamon->setPlainText(QStringLiteral("RECEPTOR [") + posto().CodServer() + QStringLiteral("] - LIGADO COM SUCESSO!"));
    Tm_Pda.setInterval(ComandosRemotos::IntervaloMs(posto().TimeMsg()));
    Tm_Pda.start();
}

// Undoes LigarReceptor. It may be reached from inside a running command, when Tm_Pda is already
// stopped; clearing ModoReceptor is then what keeps the end of that poll from starting the timer
// again.
void frmRecolha::PararReceptor()
{
    for (QWidget* w : {static_cast<QWidget*>(btStop), static_cast<QWidget*>(btHide), static_cast<QWidget*>(MsgDeamon),
                       static_cast<QWidget*>(frScreen)})
        w->hide();
    ModoReceptor = false;
    Tm_Pda.stop();
    SeleccionaUtilizador(false);
}

// Appends one line by rewriting the whole text. That puts the cursor back at the start, so it is
// moved to the end to keep the newest line in view. textCursor() returns a copy, hence the
// setTextCursor call that hands it back.
void frmRecolha::EscreveMsgReceptor(const QString& texto)
{
    MsgDeamon->setPlainText(MsgDeamon->toPlainText() + u'\n' + texto);
    QTextCursor c = MsgDeamon->textCursor();
    c.movePosition(QTextCursor::End);
    MsgDeamon->setTextCursor(c);
}

void frmRecolha::ProcessaComandosRemotos()
{
    // No second poll while this one runs: a command may open modal screens.
    Tm_Pda.stop();
    // Table commands run under the user of the hand-held terminal, by overwriting CODIGO in the
    // shared user object. The station's own code is copied first and put back when the poll ends.
    users::cls2004UserFact& u = users::userFact();
    const QString utilizador = u.CODIGO;
    try {
        for (const ComandosRemotos::Comando& c : ComandosRemotos::Pendentes(ligacao(), posto().CodServer())) {
            // The delete is the claim: another station that took the row first leaves nothing here.
            if (!ComandosRemotos::Reclama(ligacao(), c.id)) continue;
            if (c.tipo == ComandosRemotos::Ligacao) EscreveMsgReceptor(ComandosRemotos::LinhaLigacao(c.pda));
            else if (c.tipo == ComandosRemotos::Terminar) SairPrograma();
            else ExecutaComandoMesa(c.mesa, c.utilizador, c.tipo);
        }
    } catch (const db::DbError& e) {
        // A database error ends this poll but not the receiver: it is written to the panel instead
        // of a dialog, and the lines after the catch still restore the user and restart the timer.
        EscreveMsgReceptor(QStringLiteral("FALHA AO LER MENSAGENS: ") + e.description());
    }
    u.CODIGO = utilizador;
    if (ModoReceptor) Tm_Pda.start();
}

// Returns -1 when the table isn't found and 0 in the other cases, including a session that isn't
// open, so 0 doesn't mean the command was carried out. The user is changed before the table is
// looked up, so the caller must restore it whatever the result.
int16_t frmRecolha::ExecutaComandoMesa(const QString& mesa, const QString& utilizador, int16_t tipo)
{
    users::userFact().CODIGO = utilizador;
    const int t = ObjMesas.PesquisaMesa(mesa);
    if (t < 0) return -1;
    ObjMesas.setIndiceActual(int16_t(t));
    // The table's page is shown before the buttons are searched, because a button is matched by
    // the table index in its tag, not by its position. With t = 37, if visible button 5 carries
    // tag 37, SeleccionaMesa gets 5.
    MostraPaginaMesas(ObjMesas.PaginaMesa(t));
    const short n = posto().DesenhoMesas() ? frMesaLivre->CountBotoes() : frBaseMesa->CountBotoes();
    for (short i = 0; i < n; ++i)
        if (ObjGereMesas->BotaoVisivel(i) && ObjGereMesas->BotaoTag(i).toInt() == t) SeleccionaMesa(i);
    // Two cases stop here: the session state couldn't be read, or it was read and the session
    // isn't open. Either way no bill is loaded or issued.
    if (const platform::ResultadoDe<bool> aberta = sessao().EstadoSessao(); !aberta || !*aberta) {
        ActualizaSessaoCaixa(aberta.resultado());
        return 0;
    }
    // The bill has to be loaded before the switch, since the operations there take no table and
    // work on the current one.
    CarregaContaMesa(ObjMesas.MesaActual(), false, false);
    switch (tipo) {
    case ComandosRemotos::Fecho: fecharConta(false, false); break;
    // The first true skips the confirmation, so no question waits on the receiving station. The
    // second argument separates the two bill commands: false issues and prints, true only issues.
    case ComandosRemotos::ContaImprime: EmiteContaMesa(true, false); break;
    case ComandosRemotos::Pedidos: ImprimePedidosPendentes(); break;
    case ComandosRemotos::ContaSo: EmiteContaMesa(true, true); break;
    default: break;
    }
    return 0;
}

// ---- the table bill ----------------------------------------------------------------------------

void frmRecolha::EmiteContaMesa(bool semPergunta, bool soEmite)
{
    // The question comes before anything is changed, so a refusal leaves the bill and the chosen
    // printer as they were.
    if (!semPergunta && !DV2004RotinasBase::MostraInfo(QStringLiteral("Confirma a emissão da Conta?"), QStringLiteral("Dorvamelix"), 5))
        return;
    const clsPostoVenda& p = posto();
    const QDate dia = sessao().DataDeTrabalho();
    // Model and printer depend on the working date of the session, not on the computer's clock.
    // They are kept in members because ImprimeContaMesa reads them later.
    ModeloDocumento = p.ContaModelo(dia);
    ImpressoraDocumento = p.ContaImprimir(dia);
    const QString conta = ObjMesas.MesaActual();
    try {
        // Starts true so that a table with no unbilled lines goes straight to printing its
        // existing bills. With 3 unbilled lines fecharConta runs first, and its false result stops
        // the printing.
        bool emitida = true;
        if (OperacoesConta::LinhasSemConta(ligacao(), conta) > 0) emitida = fecharConta(true, false);
        if (soEmite || !emitida) return;
        // Prints the whole series of the table, not just the bill issued now; abre and fecha come
        // from each entry and are passed on unchanged.
        for (const OperacoesConta::ContaSerie& s : OperacoesConta::SerieContas(ligacao(), conta))
            ImprimeContaMesa(s.documento, s.valorFinal, s.abre, s.fecha);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EMITIR CONTA"), e.number(), e.description());
    }
}

void frmRecolha::ImprimeContaMesa(int32_t documento, Currency valorFinal, bool abre, bool fecha)
{
    // When ImpressaoConta is set it replaces the printing below completely, and the document isn't
    // even looked up.
    if (ImpressaoConta) {
        ImpressaoConta(documento, valorFinal, abre, fecha);
        return;
    }
    // The bill prints with its own document type.
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&ligacao());
    const db::Recordset rs = ligacao().Query(QStringLiteral("SELECT IdTipoDoc FROM Documento WHERE IdDocumento = ?"), {documento});
    // A missing document and a type that can't be loaded give the same message. The isEmpty test
    // comes first so that no field is read from an empty result.
    if (rs.isEmpty() || !tipo.CarregaDocumento(int32_t(rs.Long(QStringLiteral("IdTipoDoc"))), QString()).ok()) {
        MostraMsgBox(QStringLiteral("DOCUMENTO NÃO ENCONTRADO"), 16, QString());
        return;
    }
    qint16 tipoImp = 1;
    QString email, ficheiro;
    bool paginas = posto().PageByPage();
    // Model and printer go together: with no model set, the printer is passed empty too, even if
    // ImpressoraDocumento has a value.
    const bool comModelo = !ModeloDocumento.isEmpty();
    impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = %1").arg(documento), tipoImp,
                                                         QStringLiteral("IdDocumento"), comModelo ? ModeloDocumento : QString(),
                                                         comModelo ? ImpressoraDocumento : QString(), false, QString(),
                                                         ObjMesas.GrupoMesaActual(), 0, 0, email, ficheiro, false, 0, valorFinal, abre,
                                                         fecha, -1, paginas));
}

void frmRecolha::AnulaContaEmitida(int32_t documento, int32_t linhaDocumento, const QString& conta)
{
    frmMsgGuia f(this);
    f.AdoCn = &ligacao();
    f.DocID = documento;
    f.LinhaID = linhaDocumento;
    f.CodMesa = conta;
    // Over the account panel.
    if (posto().ContaEsquerda()) LeftForm(&f);
    else RightForm(&f);
    modal(f);
    // Leaving the dialog without ok prints nothing and doesn't reload the account.
    if (!f.ok) return;
    // The voided bill is printed with a final value of 0 and as a series of its own, both opening
    // and closing.
    if (posto().ImpGuiaAnulada()) ImprimeContaMesa(documento, Currency(0), true, true);
    CarregaContaMesa(conta, false, false);
}

// ---- credit-note and voucher lines ---------------------------------------------------------------

void frmRecolha::CarregaLinhasCredito(long documento, bool, bool vale)
{
    // The account is copied once, so the inserted lines and the final reload refer to the same
    // table even if the current one changes meanwhile. The unnamed second parameter is ignored.
    const QString conta = ObjMesas.MesaActual();
    try {
        const std::vector<OperacoesConta::LinhaCredito> linhas =
            vale ? OperacoesConta::LinhasVale(ligacao(), int32_t(documento), posto().RefProduto(6).trimmed())
                 : OperacoesConta::LinhasNotaCredito(ligacao(), int32_t(documento));
        if (linhas.empty()) {
            MostraMsgBox(vale ? QStringLiteral("Produto não definido para a emissão de vale de desconto...")
                              : QStringLiteral("Documento sem linhas para emissão de crédito(s)..."),
                         0, QString());
            return;
        }
        // A refused row shows its own message; the next one goes on.
        for (const OperacoesConta::LinhaCredito& c : linhas) InserirLinhaPedido(OperacoesConta::PedidoCredito(c, conta));
    } catch (const db::DbError& e) {
        // The reload below also runs after an error, so the screen shows what the account really
        // holds if the failure came partway through the lines.
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR LINHAS DO DOCUMENTO"), e.number(), e.description());
    }
    CarregaContaMesa(conta, false, false);
}

// ---- off-line lock ------------------------------------------------------------------------------

void frmRecolha::DesligarBaseDados()
{
    // The data panel is disabled and covered by FrPrgOFF before the connection is closed, so its
    // controls can't be used while there is no database.
    frDados->setEnabled(false);
    frDados->hide();
    FrPrgOFF->show();
    FrPrgOFF->raise();
    if (ligacao().IsOpen()) ligacao().Close();
    if (posto().SuspendePC()) TimerSuspend.start();
}

void frmRecolha::ReligarBaseDados()
{
    frDados->setEnabled(true);
    frDados->show();
    FrPrgOFF->hide();
    // Closed first if still open, so AbrirLigacoes starts from a closed connection.
    if (ligacao().IsOpen()) ligacao().Close();
    if (const platform::Resultado r = clsVunkeCfg::instancia().AbrirLigacoes(); !r) {
        MostraFalhaLigacoes(r);
        // A failed reconnection is recorded in the session with its message, and the method goes
        // on: the user menu and the product search are set up in both cases.
        sessao().ActivarSessao(5);
        sessao().setMensagem(QStringLiteral("Falha ao Ligar com a Base de Dados"));
    }
    AcertaMenuUtilizador();
    if (frPOS->isVisible()) PreparaPesquisaProdutoPOS();
    else PreparaPesquisaProduto();
}

// ---- the monthly SAF-T file -----------------------------------------------------------------------

bool frmRecolha::EscreveParametrosSAFT(const QString& etiqueta, int16_t versao, QString& chave)
{
    // chave is an output: the key written to the parameters here is the one GeraSAFT later puts on
    // the exporter's command line, so both must come from the same call.
    chave = ExportaSAFT::ChaveExecucao(etiqueta, QDateTime::currentDateTime(), config::empresa().AppEmpNCtr);
    const platform::Resultado escrito = ExportaSAFT::EscreveParametros(DV2004RotinasBase::PastaPrograma(), versao, chave);
    if (escrito) return true;
    // The log gets the paraRegisto text and the user the texto one. The "%s" keeps percent signs
    // in the message from being read as format codes.
    qWarning("%s", qPrintable(escrito.paraRegisto()));
    DV2004RotinasBase::MostraErro(QStringLiteral("FALHA GRAVE A PASSAR DADOS DA EMPRESA"), -1, escrito.texto());
    return false;
}

bool frmRecolha::PreparaConfigSAFT(db::Connection& cn)
{
    const platform::Resultado r = DV2004RotinasBase::GeraCamposApoioConfig(cn, QStringLiteral("FALHA AO GERAR CAMPO DE APOIO"));
    if (!r) DV2004RotinasBase::MostraErroDe(r.texto(), cn.lastErrorNumber(), r);
    return r.ok();
}

void frmRecolha::GeraSAFT(int exportador)
{
    const QString nome = ExportaSAFT::Programa(exportador);
    // The file is made by an outside program: missing, it is said before anything is asked.
    if (ExportaSAFT::Caminho(exportador).isEmpty()) {
        MostraMsgBox(QStringLiteral("O ficheiro mensal de vendas não pode ser gerado neste posto: falta o programa %1. Ponha-o na pasta do "
                                    "posto (%2), ao lado do programa (%3) ou numa pasta do PATH.")
                         .arg(nome, DV2004RotinasBase::PastaPrograma(), QCoreApplication::applicationDirPath()),
                     48, QStringLiteral("Criar Ficheiro SAFT"));
        return;
    }
    try {
        QString chave;
        // The parameters are written before the program is started; if that fails, the error has
        // already been shown and nothing is run.
        if (!EscreveParametrosSAFT(QStringLiteral("KVSF"), ExportaSAFT::VersaoParametros(exportador), chave)) return;
        {
            // This block ends the connection and the log object before the long wait for the
            // exporter. The log is declared after cn, so it is destroyed first, while its pointer
            // is still valid.
            db::Connection cn;
            cn.CommandTimeout = DV2004RotinasBase::Valores().TempoComando;
            cn.ConnectionTimeout = DV2004RotinasBase::Valores().TempoLigacao;
            if (!cn.Open(DV2004RotinasBase::DescodificaSenhaLigacao(DV2004RotinasBase::Valores().LigacaoPrincipal))) {
                DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ABRIR ") + nome + QStringLiteral(".EXE"), cn.lastErrorNumber(),
                                              cn.lastError());
                return;
            }
            // Exporter 4 skips this preparation; for the others a failure here cancels the export.
            if (exportador != 4 && !PreparaConfigSAFT(cn)) return;
            users::clsControloLog log;
            log.AdoCn = &cn;
            // The result is dropped on purpose: a log entry that can't be written doesn't stop the
            // export.
            static_cast<void>(log.LogEspecial(10, QStringLiteral("SAFT"), QStringLiteral("SAFT")));
        }
        const QDate dia = sessao().DataDeTrabalho();
        // A year's file takes a while: half an hour, with its progress and Cancelar on the screen.
        // The exporter only reads: a login of its own for the run.
        DV2004RotinasBase::LigacaoFerramenta acesso(DV2004RotinasBase::LigacaoFerramenta::Papel::Leitura, 1800);
        // acesso lives until the end of the try block, so it covers the whole run. It is given the
        // same 1800 seconds as the wait below.
        if (const platform::Resultado aberto = acesso.abre(); !aberto) {
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ABRIR ") + nome + QStringLiteral(".EXE"), 0, aberto.paraRegisto());
            return;
        }
        const DV2004RotinasBase::Execucao fim = DV2004RotinasBase::ExecutaEEspera(ExportaSAFT::LinhaComando(exportador, dia, chave), 1800);
        DV2004RotinasBase::MostraExecucao(fim);
        // Reached only when the run was attempted; the early returns above leave both flags
        // untouched. 274 sets just the first one, which says nothing about success, while 302 also
        // stores whether the run ended well.
        if (exportador == 274 || exportador == 302) ExportadorExecutado = true;
        if (exportador == 302) ResultadoExportador = fim.ok();
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ABRIR ") + nome + QStringLiteral(".EXE"), -1, QString::fromLocal8Bit(e.what()));
    }
}
