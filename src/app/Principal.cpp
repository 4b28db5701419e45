#include "app/Principal.h"
#include "config/ui/AvisosPosto.h"
#include "config/ui/AvisosConfig.h"
#include "base/CopiaSeguranca.h"
#include "base/DefinicoesAssinatura.h"
#include "base/LigacaoFerramenta.h"
#include "base/BaseDadosEmpresa.h"
#include "exchange/LancadoresExternos.h"
#include "exchange/ui/AssinaturaImpressao.h"
#include "base/RegistoUtilizador.h"
#include "base/Brel2004Rotinas.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasLigacao.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "app/InstanciaPrograma.h"
#include "ui/frm07OCX.h"
#include "ui/frm2004Erro.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "app/frmVerLoad.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DocumentosAssinados.h"
#include "db/PostosLogin.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoRefeito.h"
#include "db/Recordset.h"
#include "db/clsTesteOBDC.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Relogio.h"
#include "platform/Val.h"
#include "pos/PorImprimir.h"
#include "pos/RelogioPosto.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmRecolha.h"
#include "config/ClsFTEletronica.h"
#include "listings/cls2004ListaCfg.h"
#include "print/ui/JanelasImpressao.h"
#include "listings/ui/frm2004ImpDOS.h"
#include "listings/runtime/ui/frm07ExeCmd.h"
#include "print/ClsImprimir.h"
#include "production/ClsAutoDocProd.h"
#include "production/ui/frmBaseProd.h"
#include "production/ui/frmStopProd.h"
#include "production/ui/frmFasesProducao.h"
#include "production/ui/frmAjustaEncomendas.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"
#include "users/ui/EntradaSessao.h"
#include "users/ui/FrmUsrAcesso.h"
#include "widgets/AvisoPrimeiraImagem.h"

#include <QSysInfo>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QLabel>
#include <cmath>
#include <cstdio>
#include <optional>
#include <exception>
#include <future>
#include <memory>

using namespace DV2004RotinasBase;

namespace Principal {

namespace {
const QString kUtilizadorInvalido = QStringLiteral("UTILIZADOR INVÁLIDO");

void escreve(FILE* where, const QString& text)
{
    const QByteArray b = (text + u'\n').toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), where);
    std::fflush(where);
}

// A time-out of the store: a whole number of seconds; anything else keeps 45.
int tempo(const QString& key)
{
    const QString t = LerRegisto(QStringLiteral("ADODB"), key, QStringLiteral("45")).trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 ? n : 45;
}


// Shown as the start shows it before its checks, and its first frame drawn: the event loop
// runs until then (two seconds at most: a window system that never draws holds nothing up).
void esperaPrimeiraImagem(FrmUsrAcesso& login)
{
    QEventLoop espera;
    widgets::depoisDaPrimeiraImagem(login, [quem = QPointer<QEventLoop>(&espera)] {
        if (quem) quem->quit();
    });
    // Told after the frame is whole and before the wait ends (filters run last made first).
    widgets::avisaPrimeiraImagem(login, "login");
    QTimer::singleShot(2000, &espera, &QEventLoop::quit);
    login.MostraAntes();
    espera.exec();
}

} // namespace

bool EntradaAutomaticaPermitida(const QString& codigo)
{
    const QStringList lista = LerRegisto(QStringLiteral("ACESSO"), QStringLiteral("AUTOMATICO"), QString()).split(u',');
    for (const QString& c : lista)
        if (!c.trimmed().isEmpty() && c.trimmed().compare(codigo.trimmed(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

platform::Resultado ValidarUtilizadorAuto(const QString& codigo)
{
    using platform::Resultado;
    const auto invalido = [] { return Resultado::recusada(kUtilizadorInvalido); };
    // A login without a password only for the codes this workstation was set up to trust.
    if (!EntradaAutomaticaPermitida(codigo)) return invalido();
    try {
        const ValoresPrograma& v = Valores();
        // The sale point's connection when the start has it open; else one of its own.
        db::Connection propria;
        db::Connection& posto = clsVunkeCfg::instancia().AdoPosto();
        const bool usaPosto = posto.PodeEmprestar(v.LigacaoPrincipal);
        db::Connection& cn = usaPosto ? posto : propria;
        if (!usaPosto && !cn.Open(v.LigacaoPrincipal)) {
            const Resultado f = cn.ultimaFalha();
            return Resultado::falha(f.tipo(), kUtilizadorInvalido, db::maskPassword(f.paraRegisto()));
        }
        db::Recordset rs = cn.OpenRecordset(EntradaUtilizador::SqlUtilizadores(cn.motor(), {}, codigo));
        // A table that does not read is a damaged database, not an unknown user.
        if (!rs.ok()) {
            MostraErro(QStringLiteral("FALHA GERAL NO ACESSO À TABELA DE UTILIZADORES (Users)"), cn.lastErrorNumber(), rs.error());
            return Resultado::falha(platform::Falha::Motor, kUtilizadorInvalido, rs.error());
        }
        if (rs.Eof() || rs.Text(QStringLiteral("CodUsr")).trimmed().isEmpty()) return invalido();
        // No password asked, but a wait that guessing brought holds here as at the login screen.
        if (const int falta = EntradaUtilizador::EsperaRestante(cn, rs.Text(QStringLiteral("CodUsr"))); falta > 0) {
            return Resultado::recusada(QStringLiteral("Demasiadas tentativas falhadas.\n") + EntradaUtilizador::TextoEspera(falta));
        }
        EntradaUtilizador::Dados d;
        if (!EntradaUtilizador::Decifra(rs.Text(QStringLiteral("CodUsr")), rs.Text(QStringLiteral("PasswordUsr")),
                                        rs.Text(QStringLiteral("NivelUsr")), rs.Text(QStringLiteral("CtrlUsr")),
                                        rs.Text(QStringLiteral("Permissoes")), d))
            return invalido();
        users::EntraEmSessao(d);
        return {};
    } catch (const std::exception& e) {
        return Resultado::falha(platform::Falha::Motor, kUtilizadorInvalido, QString::fromUtf8(e.what()));
    } catch (...) {
        return Resultado::falha(platform::Falha::Motor, kUtilizadorInvalido);
    }
}

int EcraVenda()
{
    frmRecolha ecra;
    ecra.setActiva(false);
    // Never left before on this machine (no saved size): the whole screen, whatever its size.
    // Maximised is a request to the window manager; a till that runs the program on X without
    // one gets the screen's size as well.
    if (RegistoUtilizador::GetSetting(QStringLiteral("PLOVEX2006"), QStringLiteral("Settings"), QStringLiteral("MainWidth")).isEmpty()) {
        if (const QScreen* s = ecra.screen()) ecra.setGeometry(s->availableGeometry());
        ecra.setWindowState(Qt::WindowMaximized);
    }
    ecra.show();
    ecra.setActiva(true);
    ecra.Abertura();
    return QApplication::exec();
}

void ActivaInstanciaAnterior()
{
    InstanciaPrograma::instancia().ActivaAnterior();
}

int Main(const QString& pastaDada, const QString& linhaComando, const Ecras& dadas)
{
    Ecras e = dadas;
    if (!e.info) e.info = [](const QString& t) { escreve(stdout, t); };
    if (!e.erro) e.erro = [](const QString& t) { escreve(stderr, t); };
    if (!e.verificaComponentes) e.verificaComponentes = [] { return VerificaOCX(0, nullptr); };
    ValoresPrograma& v = Valores();
    const QString canonica = QFileInfo(pastaDada).canonicalFilePath();
    const QString pasta = canonica.isEmpty() ? QDir(pastaDada).absolutePath() : canonica;

    // Every upward call of the lower layers needs the program's services.
    if (!base::servicosInstalados()) {
        e.erro(QStringLiteral("Os serviços do programa não estão instalados."));
        return ErroServicos;
    }
    const auto modal = [](QDialog& d) { return base::servicos().executaJanela(d); };

    // 1. Component check.
    if (!e.verificaComponentes()) {
        e.erro(QStringLiteral("Faltam componentes de que o programa precisa."));
        return ErroComponentes;
    }
    // 2.
    v.IdiomaPrograma = QStringLiteral("PT");
    v.ImpressoraPadrao = false;
    LerLinhaComando(linhaComando); // also "AUTO" for the next step
    // 3. Start button.
    if (v.ArranqueAuto) {
        frmVerLoad botao;
        modal(botao);
    }
    // 4. Splash, closed once the start has its windows (the sale window loads nothing yet).
    // Where the login screen is drawn first (below) that screen is the start's first window:
    // a splash made here was closed before it was drawn, never seen, and cost 1.4 ms of
    // every start.
    const bool loginPrimeiro = e.loginAntes && !v.UtilizadorAutomatico;
    std::unique_ptr<frmSplash> splash;
    if (e.splash && !loginPrimeiro) {
        splash = std::make_unique<frmSplash>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    }
    // 5. The sale window does not exist yet: the windows below have no owner.
    splash.reset();

    // 6. Switches (read above): the store now follows the application id.
    // 7. Single instance.
    // The folder's lock is taken first, whatever the rule says, so later starts see this one.
    InstanciaPrograma& inst = InstanciaPrograma::instancia();
    inst.setPasta(pasta);
    inst.Bloquear();
    if (!PodeAbrirInstancia()) {
        ActivaInstanciaAnterior();
        e.info(QStringLiteral("O programa já está aberto neste posto de venda."));
        return Instancia;
    }
    inst.Registar();

    // 8. Workstation settings (a file that does not read leaves the defaults).
    v.PastaPrograma = pasta;
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    // A file that is there but refused (a pipe, a device, far too big) is said; the
    // settings keep their defaults either way.
    QString postoIlegivel;
    if (const auto lido = posto.ReadFileCFG(); lido) {
        MostraLinhasIgnoradas(*lido);
    } else if (QFileInfo::exists(posto.CaminhoFicheiroCfg()) || QFileInfo(posto.CaminhoFicheiroCfg()).isSymLink()) {
        postoIlegivel = QStringLiteral("As definições do posto de venda não foram lidas: %1 (%2)").arg(posto.CaminhoFicheiroCfg(), lido.resultado().paraRegisto());
        e.erro(postoIlegivel);
    }
    posto.setMaximizar(false);
    // 9. Help files.
    DefineAjudas(pasta);
    v.AjudaActual = v.AjudaPrograma;

    // The login screen drawn first, from the workstation's settings alone: the checks below
    // run with it on the screen, behind their own messages, and no touch reaches it until they
    // have passed and the login opens (20.); a check that fails ends the start as before.
    std::optional<FrmUsrAcesso> login;
    if (loginPrimeiro) {
        login.emplace();
        esperaPrimeiraImagem(*login);
        // Nothing the checks or the login need: asked once the login is on the screen.
        frm07OCX::AcordaImpressao();
    }

    // 10. Connection string. Every round trip to a database server has a limit from now
    // on (the stored command time-out, 45 seconds unless set).
    db::Connection::setDefaultRoundTripLimit(tempo(QStringLiteral("CommandTimeout")));
    DefineLigacaoPrincipal(QString());
    v.ErroLigacaoInicial = 0;
    // Without the file the connection stays empty: the checks below tell it.
    if (const platform::ResultadoDe<QString> linha = LerFicheiroLigacao(QStringLiteral("OBDC"), QString(), pasta)) DefineLigacaoPrincipal(*linha);
    DefineLigacaoPrincipal(DescodificaSenhaLigacao(v.LigacaoPrincipal));
    // The structure's signature made on another core while the checks below begin (after the
    // login's first frame, which it would slow on a busy machine): the start-up check compares
    // it with the company's.
    base::AntecipaAssinaturaEstrutura(db::parseConnectionString(v.LigacaoPrincipal).engine);

    // The signing key read, deciphered and tested on another core while the database is
    // checked: the start-up checks' test signature below then finds it read (the verdict, and
    // any failure's message, stay theirs: a key that fails is not kept and is read again there).
    std::future<void> chaveLida = std::async(std::launch::async, [assinante = DefinicoesAssinatura::Assinante()]() mutable {
        try {
            (void)assinante.ValidarPrivateKey();
        } catch (...) {
        }
    });

    // 11. Connection test. Its read-only connection then serves the read-only check.
    db::Connection leitura;
    {
        db::clsTesteOBDC teste;
        if (const platform::Resultado ligada = teste.Connect(v.LigacaoPrincipal, leitura); !ligada) {
            const QString dsn = frm2004Erro::TextoLigacao(db::maskPassword(v.LigacaoPrincipal));
            e.erro(frm2004Erro::TextoFalha());
            e.erro(dsn);
            e.erro(ligada.texto());
            frm2004Erro falha;
            // Why, as the operator can act on it (a journal deleted, the server refusing); the
            // engine's own text stays in the log above.
            const QString porque = db::maskPassword(leitura.ultimaFalha().texto()).trimmed();
            falha.lblOBDC->setText(porque.isEmpty() ? dsn : dsn + QStringLiteral("\n\n") + porque);
            modal(falha);
            return ErroLigacao;
        }
        e.info(db::clsTesteOBDC::TextoLigada());
    }
    // The database is recognised and checked read-only before anything writes to it (the
    // whole SQLite file only when the check protects: see VerificaBaseDadosArranque).
    {
        const platform::ResultadoDe<QString> motivo = base::VerificaBaseDadosArranque(leitura, pasta, platform::Hoje(), inst.Bloquear());
        leitura.Close();
        if (!motivo) {
            e.erro(motivo.resultado().paraRegisto());
            MostraErro(QStringLiteral("BASE DE DADOS DA EMPRESA"), 0, motivo.resultado().texto());
            return ErroVerificacao;
        }
        if (!motivo->isEmpty()) e.info(QStringLiteral("Verificação de integridade da base de dados (%1): sem erros.").arg(*motivo));
    }
    // A database made by an earlier version gets what this one declares before anything reads it.
    // On the sale point's connection, opened here once as the start-up checks open it (no
    // time-outs of the store yet): the checks, the company configuration, the login and the
    // sale screen read through it.
    db::Connection& adoPosto = clsVunkeCfg::instancia().AdoPosto();
    {
        QString erro;
        QStringList feito;
        bool reconstruidos = false;
        if (adoPosto.IsOpen()) adoPosto.Close();
        adoPosto.ConnectionTimeout = adoPosto.CommandTimeout = 0;
        bool ok = adoPosto.Open(v.LigacaoPrincipal);
        if (!ok) {
            erro = adoPosto.lastError();
            e.erro(erro);
        } else if (const auto estrutura = base::CompletaEstruturaEmpresa(adoPosto); !estrutura) {
            ok = false;
            e.erro(estrutura.resultado().paraRegisto());
            erro = estrutura.resultado().texto();
        } else {
            feito = *estrutura;
            // Then the text indexes an outside client rebuilt by other rules under the collation's
            // name (the program's look-ups would miss accented rows): found with one read.
            if (const auto indices = base::ReconstroiIndicesTexto(adoPosto); !indices) {
                ok = false;
                e.erro(indices.resultado().paraRegisto());
                erro = indices.resultado().texto();
            } else {
                reconstruidos = *indices;
            }
        }
        if (!ok) {
            adoPosto.Close();
            MostraErro(QStringLiteral("BASE DE DADOS DA EMPRESA"), 0, erro);
            return ErroVerificacao;
        }
        if (!feito.isEmpty()) e.info(QStringLiteral("Estrutura da base de dados actualizada: ") + feito.join(QStringLiteral(", ")));
        // Started by the owner (PostgreSQL): the operators' rows made ready for the server's checks.
        if (const platform::Resultado r = EntradaUtilizador::PreparaDoDono(adoPosto); !r) e.erro(r.paraRegisto());
        DV2004RotinasBase::LigacaoFerramenta::LimpaDeixadas(adoPosto);
        // Told when it was repaired too: someone took it away. Incomplete, the sale point
        // works on but signs nothing until the guard is whole again.
        if (const QString aviso = db::avisoProteccao(adoPosto); !aviso.isEmpty()) {
            e.erro(aviso);
            MostraErro(QStringLiteral("DOCUMENTOS ASSINADOS"), 0, aviso);
        }
        if (reconstruidos) e.info(QStringLiteral("Índices da base de dados reconstruídos pelas regras do programa."));
        // The signing series against their last signed documents and this sale point's own
        // record of what it issued: a series found wrong is stopped here, and said.
        QString paradas;
        try {
            // The company's register of issued numbers beside its file (SQLite; on PostgreSQL the
            // owner makes it with the company).
            if (adoPosto.engine() == db::Engine::SQLite)
                if (const platform::Resultado falhou = CadeiaSerie::preparaRegistoEmpresa(adoPosto); !falhou) e.erro(falhou.texto());
            if (const QString sem = CadeiaSerie::semRegistoEmpresa(adoPosto); !sem.isEmpty()) e.info(sem);
            // Made again from the database: what it cannot know, said at each start until confirmed.
            // A notice, not a failure: nothing stopped.
            if (const QString refeito = RegistoRefeito::aviso(adoPosto); !refeito.isEmpty()) {
                e.erro(refeito);
                MostraInfo(QStringLiteral("REGISTO DOS NÚMEROS REFEITO\n\n") + refeito, QStringLiteral("REGISTO DOS NÚMEROS REFEITO"), 2);
            }
            paradas = CadeiaSerie::confereArranque(adoPosto).texto();
        } catch (const db::DbError& falha) {
            e.erro(falha.description());
            paradas = QStringLiteral("As séries assinadas não se puderam confirmar com a base de dados nesta abertura.");
        }
        if (!paradas.isEmpty()) {
            e.erro(paradas);
            MostraErro(QStringLiteral("SÉRIES PARADAS"), 0, paradas);
        }
        // Rows of the register that stop nothing: a notice under their own heading (the screen
        // shows it in the text: a kiosk has no title bar), logged when they were found.
        if (const QStringList forjadas = CadeiaSerie::AvisosForjadas(); !forjadas.isEmpty())
            MostraInfo(QStringLiteral("REGISTO DOS NÚMEROS EMITIDOS\n\n") + forjadas.join(QStringLiteral("\n")), QStringLiteral("REGISTO DOS NÚMEROS EMITIDOS"), 2);
        // The restores this start has seen: one after it is told before the next sale.
        CopiaSeguranca::ConheceRestauros(adoPosto);
        if (!RelogioPosto::confereArranque(adoPosto)) { adoPosto.Close(); return ErroVerificacao; }
    }
    // Until the program ends normally: a start that finds this mark checks the whole file.
    std::optional<base::UsoBaseDados> emUso;
    if (inst.Bloquear()) emUso.emplace(pasta);
    // 12. Table-name catalogue.
    Brel2004Rotinas::CarregaNomesTabelas();
    // 13. Till session (each connection carries the dialect of its own engine).
    sessao();

    // 14. Start-up checks.
    {
        chaveLida.wait();
        frmLogin verificacao;
        widgets::avisaPrimeiraImagem(verificacao, "verificacao");
        modal(verificacao);
        if (!verificacao.ok) {
            e.erro(verificacao.lbMensErro->text());
            return ErroVerificacao;
        }
    }
    // 15. The company shown in the sale window's frame: no sale window yet.
    // 16, 17. Time-outs.
    v.TempoLigacao = tempo(QStringLiteral("ConnectionTimeout"));
    v.TempoComando = tempo(QStringLiteral("CommandTimeout"));
    AjustaTempoLigacao();
    // 18. Company configuration for the program: settings not read whole end the start.
    std::optional<ErroCorrenteInfo> semConfiguracao;
    try {
        config::instalaFTE();
        config::ConfigBase& cfg = config::configBase();
        cfg.CfgLista = &listaCfg();
        cfg.AdoConnection = v.LigacaoPrincipal;
        const platform::ResultadoDe<QList<config::ConfigBase::AvisoLeitura>> carregada = cfg.LoadConfig(&adoPosto);
        if (carregada) MostraAvisosLeitura(*carregada);
        else semConfiguracao = ErroCorrenteInfo{-1, carregada.resultado().paraRegisto()};
    } catch (const std::exception& ex) {
        if (const auto* d = dynamic_cast<const db::DbError*>(&ex)) semConfiguracao = ErroCorrenteInfo{d->number(), d->description()};
        else semConfiguracao = ErroCorrenteInfo{-1, QString::fromLocal8Bit(ex.what())};
    }
    if (semConfiguracao) {
        v.ErroCorrente = *semConfiguracao;
        MostraErro(QStringLiteral("CONFIGURAÇÃO DA EMPRESA"));
        e.erro(v.ErroCorrente.Description);
        if (adoPosto.IsOpen()) adoPosto.Close();
        return ErroVerificacao;
    }
    // 19. Printing object.
    imprimir().Iniciar();
    JanelasImpressao::Liga();
    // A PDF left unsigned is told after the print, in the box the signer always used.
    ClsImprimir::AssinadorPdf() = Brel2004Rotinas::AssinaPdfImpressao;
    // A closing production phase values itself through the production document generator.
    ClsAutoDocProd::RegistaValorizacao();
    frmRecolha::FabricaEntradaProducao() = [](QWidget* dono) -> QDialog* { return new frmBaseProd(dono); };
    frmRecolha::FabricaConclusaoProducao() = [](QWidget* dono) -> QDialog* { return new frmStopProd(dono); };
    frmRecolha::FabricaDocumentosProducao() = [](QWidget* dono) -> QDialog* { return new frmFasesProducao(dono); };
    frmRecolha::FabricaAjusteEncomendas() = [](QWidget* dono) -> QDialog* { return new frmAjustaEncomendas(dono); };
    frm2004ImpDOSJanela::Liga();
    listagens::RegistaEcrasRuntime();

    // 20. User.
    bool valido = false;
    if (v.UtilizadorAutomatico) {
        const platform::Resultado r = ValidarUtilizadorAuto(v.CodigoUtilizadorAuto);
        valido = r.ok();
        if (!r) {
            if (!r.textoMotor().isEmpty()) qWarning("%s", qPrintable(r.paraRegisto()));
            RotinasPosto::MostraMsgBox(r.texto(), r.texto() == kUtilizadorInvalido ? 0 : 64, QString());
        }
    } else {
        if (!login) {
            login.emplace();
            widgets::depoisDaPrimeiraImagem(*login, &frm07OCX::AcordaImpressao);
            widgets::avisaPrimeiraImagem(*login, "login");
        }
        login->AdoCn = adoPosto.IsOpen() ? &adoPosto : nullptr;
        login->UsoInicial = true;
        login->OpenForm(nullptr, true);
        valido = login->UserValido;
        login.reset();
    }
    // 21.
    if (!valido) {
        if (adoPosto.IsOpen()) adoPosto.Close();
        e.erro(QStringLiteral("Nenhum utilizador entrou em sessão."));
        return ErroUtilizador;
    }
    e.info(QStringLiteral("Utilizador %1 em sessão (%2).").arg(users::userFact().CODIGO, posto.NomeConfig()));
    // No sale screen on settings that did not read: the operator is told which file it is.
    if (!postoIlegivel.isEmpty()) {
        const QString texto = postoIlegivel + QStringLiteral("; o programa termina.");
        if (e.fim) e.fim(texto);
        if (adoPosto.IsOpen()) adoPosto.Close();
        inst.Libertar();
        return ErroVerificacao;
    }
    // The till's rows its own from its first start (an upgraded company's till before the
    // owner's step): said when the record gives the till or this login to another.
    if (e.ecraVenda && adoPosto.IsOpen()) {
        const platform::ResultadoDe<QString> registo =
            db::registaPostoDoArranque(adoPosto, posto.CaixaCodigo(), QSysInfo::machineHostName() + u':' + v.PastaPrograma);
        // A failure to ask is logged and asked again at the next start; the till sells on.
        if (!registo) qWarning().noquote() << registo.resultado().paraRegisto();
        else if (!registo->isEmpty()) {
            qWarning().noquote() << *registo;
            RotinasPosto::MostraMsgBox(*registo, 48, QStringLiteral("Caixa do posto"));
        }
    }
    // What the last run saved and never printed, told before the first sale.
    if (e.ecraVenda) PorImprimir::avisaArranque(adoPosto, posto);
    if (e.ecraVenda) {
        const int r = e.ecraVenda();
        if (adoPosto.IsOpen()) adoPosto.Close();
        inst.Libertar();
        return r;
    }
    const QString semVendas = QStringLiteral("O ecrã de vendas ainda não está disponível nesta versão; o programa termina.");
    e.info(semVendas);
    if (e.fim) e.fim(semVendas);
    if (adoPosto.IsOpen()) adoPosto.Close();
    inst.Libertar();
    return Ok;
}

} // namespace Principal
