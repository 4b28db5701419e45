#include "base/ValoresPrograma.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "config/ui/frmConfPosto.h"
#include "platform/TextFile.h"
#include "print/SaidaRaw.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "devices/ClsComm.h"
#include "devices/ClsVisorCom.h"
#include "pos/FechoConta.h"
#include "pos/clsSessao.h"
#include "pos/ui/ImagensRecolha.h"
#include "pos/ui/frmCxMov.h"
#include "pos/ui/frmCxOpen.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/PostoDemoTeste.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFrame.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVMenuVert.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"
#include "widgets/frmConfirma.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QUrl>
#include <QFile>

using DV2004RotinasBase::Valores;

namespace {

QString recolhaPermissoes(std::initializer_list<int> pos)
{
    QString s(1000, u'0');
    for (int p : pos) s[p - 1] = u'1';
    return s;
}

// A sale screen with a given number of tables and products in place of the station's
// lists.
class EcraComDados : public frmRecolha {
public:
    int mesas = 0, produtos = 0;
    void CarregaMesas() override
    {
        for (int i = 1; i <= mesas; ++i) {
            clsMesas::Registo r;
            r.codigo = QString::number(i);
            r.nome = QStringLiteral("Mesa %1").arg(i);
            r.grupo = QStringLiteral("SALA");
            r.numeroGrupo = 0;
            r.pagina = 1;
            r.indiceBT = int16_t(i - 1);
            ObjMesas.RegistaMesa(r);
        }
    }
    void ConstroiEcraProdutos() override
    {
        for (int i = 1; i <= produtos; ++i) {
            clsEcraProduto::Produto p;
            p.IdProduto = i;
            p.Referencia = QStringLiteral("P%1").arg(i);
            p.Descricao = p.Nome = QStringLiteral("Produto %1").arg(i);
            p.Pagina = 1;
            ObjEcraProduto.InserirProduto(p);
        }
    }
};

class EcraVenda : public kvtest::PostoDemoTeste {
protected:
    void TearDown() override
    {
        ecra.reset();
        PostoDemoTeste::TearDown();
    }
    EcraComDados& abre(int mesas, int produtos)
    {
        ecra = std::make_unique<EcraComDados>();
        ecra->mesas = mesas;
        ecra->produtos = produtos;
        ecra->resize(1024, 768);
        ecra->show();
        ecra->setActiva(true);
        ecra->Abertura();
        ecra->Timer1.stop();
        ecra->ConfiguraPosto();
        return *ecra;
    }

    std::unique_ptr<EcraComDados> ecra;
};

bool dentro(const QWidget* w, const QWidget* pai)
{
    return QRect(QPoint(0, 0), pai->size()).contains(w->geometry());
}

} // namespace

// The demo station without tables and products ends in the message state, and says why.
TEST_P(EcraVenda, DemoStationWithoutProductsShowsTheMessageState)
{
    frmRecolha& f = abre(0, 0);
    EXPECT_EQ(sessao().CurrentSessao, 5);
    EXPECT_EQ(f.EstrelaReg->Mensagem(), "Produtos e/ou Mesas sem configuração");
    EXPECT_TRUE(f.frOpcoes->isVisible());
    EXPECT_TRUE(f.EstrelaReg->isVisible());
    EXPECT_FALSE(f.frMesas->isVisible());
    EXPECT_EQ(f.obMenu->BotaoTexto(1), "Geral");
    EXPECT_EQ(f.obMenu->BotaoTexto(6), "Configurações");
    EXPECT_EQ(f.obMenu->BotaoTexto(8), "Acerca de ...");
    EXPECT_EQ(f.MenuVert->BotaoTag(0), "GAVETA");
    // The message lies over the account panel, where the operator reads it.
    QWidget* meio = f.frRegisto->childAt(f.frRegisto->rect().center());
    EXPECT_TRUE(meio == f.EstrelaReg || f.EstrelaReg->isAncestorOf(meio));
    kvtest::gravaEcra(&f, "recolha-mensagem");
}

// The buttons take the list's picture in memory; a key the list has no picture for shows
// none, not the picture of the button set before it.
TEST_P(EcraVenda, ButtonsShowTheirListPictureOrNone)
{
    frmRecolha& f = abre(0, 0);
    kvtest::servicos().imagens = [](const QString& lista, const QString& chave) {
        if (lista != "ImgMenus" || (chave != "MENU" && chave != "GAVETA")) return QPixmap();
        QPixmap px(chave == "MENU" ? QSize(30, 20) : QSize(24, 18));
        px.fill(Qt::green);
        return px;
    };
    f.ConfigurarBotoes();
    EXPECT_EQ(f.Botao[0]->Picture().size(), QSize(30, 20));
    EXPECT_EQ(f.Botao[0]->Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(f.Botao[0]->DisabledPicture().isNull());
    EXPECT_TRUE(f.Botao[1]->Picture().isNull());
    EXPECT_TRUE(f.Botao[1]->DisabledPicture().isNull());

    f.PressGrupoMenu(1); // Geral: GAVETA, then ENTREGAS
    ASSERT_EQ(f.MenuVert->BotaoTag(0), "GAVETA");
    ASSERT_EQ(f.MenuVert->BotaoTag(1), "ENTREGAS");
    EXPECT_EQ(f.MenuVert->Bt(0)->Picture().size(), QSize(24, 18));
    EXPECT_TRUE(f.MenuVert->Bt(1)->Picture().isNull());
}

// With tables, products and an open till session the cycle lands in the tables state; without
// tables in use in the products state; without a session in the message state with its reason.
TEST_P(EcraVenda, CycleLandsInTheStateOfTheTillSession)
{
    frmRecolha& f = abre(3, 5);
    EXPECT_EQ(sessao().CurrentSessao, 0);
    EXPECT_EQ(f.EstrelaReg->Mensagem(), "Caixa sem sessão aberta");

    abreSessao();
    f.ConfiguraPosto();
    EXPECT_EQ(sessao().CurrentSessao, 1);
    EXPECT_TRUE(f.frMesas->isVisible());
    EXPECT_FALSE(f.frOpcoes->isVisible());
    EXPECT_EQ(f.EcrStatus["SESSAO"]->text(), "1");
    EXPECT_EQ(frmRecolha::DataTrabalho(), QDate::currentDate());
    kvtest::gravaEcra(&f, "recolha-mesas");

    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setUsaMesas(false);
    ASSERT_TRUE(p.EscreveDadosCFG());
    f.ConfiguraPosto();
    EXPECT_EQ(sessao().CurrentSessao, 2);
    EXPECT_TRUE(f.frFicha->isVisible());
    EXPECT_FALSE(f.Botao[1]->isVisible()); // the payment key takes the whole bottom row
}

// The screen at the four sizes: panels side by side inside the data area, keys inside their
// panel and never over each other.
TEST_P(EcraVenda, LayoutAtEverySize)
{
    frmRecolha& f = abre(3, 5);
    abreSessao();
    f.ConfiguraPosto();
    for (QSize s : {QSize(800, 600), QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
        f.resize(s);
        QApplication::processEvents();
        const QString nome = QStringLiteral("recolha-%1x%2").arg(s.width()).arg(s.height());
        EXPECT_GE(f.width(), 800) << nome.toStdString();
        EXPECT_TRUE(dentro(f.frRegisto, f.frDados)) << nome.toStdString();
        EXPECT_TRUE(dentro(f.frMesas, f.frDados)) << nome.toStdString();
        EXPECT_FALSE(f.frRegisto->geometry().intersects(f.frMesas->geometry())) << nome.toStdString();
        EXPECT_EQ(f.frRegisto->x(), f.frMesas->width()); // the account panel on the right
        std::vector<QWidget*> teclas;
        for (widgets::BtnEnh* b : f.Botao)
            if (b->parentWidget() == f.frRegisto && b->isVisibleTo(f.frRegisto)) teclas.push_back(b);
        for (widgets::BtnEnh* b : f.btGrelha)
            if (b->parentWidget() == f.frRegisto && b->isVisibleTo(f.frRegisto) && b != f.btGrelha[6]) teclas.push_back(b);
        teclas.push_back(f.FundoMesaActual);
        for (QWidget* t : teclas) {
            EXPECT_TRUE(dentro(t, f.frRegisto)) << nome.toStdString() << " " << t->metaObject()->className();
            EXPECT_GT(t->width(), 20) << nome.toStdString();
            for (QWidget* o : teclas)
                if (o != t) {
                    EXPECT_FALSE(t->geometry().intersects(o->geometry())) << nome.toStdString();
                }
        }
        kvtest::gravaEcra(&f, nome);
    }
}

// A supervisor gets the configuration screen over the sale screen, filled from its settings;
// saving there rewrites the settings file and the sale screen lays itself out again.
TEST_P(EcraVenda, SupervisorOpensTheConfigurationScreen)
{
    frmRecolha& f = abre(0, 0);
    users::userFact().Supervisor = true;
    QString documento;
    bool carregado = false;
    kvtest::servicos().calls.clear();
    kvtest::dialogs().clear();
    kvtest::servicos().janela = [&](QObject& j) {
        if (auto* c = qobject_cast<frmConfPosto*>(&j)) {
            carregado = c->bCarrega;
            documento = c->EcrCombo(0)->Codigo();
            c->chkQtNeg->setChecked(true);
            c->EcrTxt(30)->setText(R"(relogio "sala 1"; rm -rf /)");
            c->Botao(0)->click();
        }
        return int(QDialog::Accepted);
    };
    f.ExecutaComandoMenu("CFGPOSTO");
    kvtest::servicos().janela = nullptr;
    users::userFact().Supervisor = false;
    EXPECT_TRUE(kvtest::servicos().calls.contains("executaJanela frmConfPosto")) << kvtest::servicos().calls.join(", ").toStdString();
    EXPECT_TRUE(carregado);
    EXPECT_EQ(documento, clsVunkeCfg::instancia().CfgPosto().TipoDocCodigo(0));
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO."))) << kvtest::dialogs().messages().join(" | ").toStdString();
    EXPECT_TRUE(clsVunkeCfg::instancia().CfgPosto().QtNegativa());
    const auto linhas = platform::TextFile::readLines(clsVunkeCfg::instancia().CfgPosto().CaminhoFicheiroCfg());
    ASSERT_TRUE(linhas.has_value());
    EXPECT_TRUE(linhas->contains("QT_NEG=1"));

    // The outside program set there is started without a shell: the rest is arguments.
    QString programa;
    QStringList args;
    SaidaRaw::setArranque([&](const QString& p, const QStringList& a) {
        programa = p;
        args = a;
        return platform::Resultado{};
    });
    f.ExecutaComandoMenu("APPE");
    SaidaRaw::setArranque({});
    EXPECT_EQ(programa, "relogio");
    ASSERT_FALSE(args.isEmpty());
    EXPECT_TRUE(args.first().startsWith("sala 1"));
    EXPECT_TRUE(args.join(u' ').endsWith("rm -rf /"));
}

// The refusals of the dispatch follow the user's rights.
TEST_P(EcraVenda, DispatchRefusesByRight)
{
    frmRecolha& f = abre(0, 0);
    struct Caso {
        const char* comando;
        std::initializer_list<int> direitos;
        const char* mensagem;
    } casos[] = {
        {"gaveta", {}, "NÃO TEM AUTORIZAÇÃO"},
        {"CFGMEPROD", {}, "NÃO TEM PERMISSÃO PARA ESTA OPERAÇÃO"},
        {"EFATURA", {495}, "Não tem autorização para realizar esta operação..."},
        {"CIVA", {}, "Não tem autorização para esta operação."},
        {"EDITOR", {}, "SÓ DISPONÍVEL PARA SUPERVISORES"},
        {"LISTAGENS", {}, "SÓ DISPONÍVEL PARA SUPERVISORES"},
        {"CFGPOSTO", {}, "SÓ DISPONÍVEL PARA SUPERVISORES"},
        {"DOC", {496}, "Não tem permissão para esta operação..."},
        {"IMPTAL", {}, "NÃO EXISTE INFORMAÇÃO SOBRE O ÚLTIMO DOCUMENTO"},
    };
    for (const Caso& c : casos) {
        users::userFact().Propriedades = recolhaPermissoes(c.direitos);
        kvtest::dialogs().clear();
        f.ExecutaComandoMenu(c.comando);
        EXPECT_TRUE(kvtest::dialogs().messages().contains(QString::fromUtf8(c.mensagem)))
            << c.comando << ": " << kvtest::dialogs().messages().join(" | ").toStdString();
    }
    // Allowed, the lists open modally over the sale screen.
    users::userFact().Propriedades = recolhaPermissoes({});
    for (const char* c : {"DOC", "ENCOMENDAS"}) {
        kvtest::servicos().calls.clear();
        f.ExecutaComandoMenu(c);
        EXPECT_TRUE(kvtest::servicos().calls.contains(QStringLiteral("executaJanela ") + (QByteArray(c) == "DOC" ? "frmListaDocumentos" : "frmListaEncomendas")))
            << c << ": " << kvtest::servicos().calls.join(" | ").toStdString();
    }
    sessao().CurrentSessao = 0;
    kvtest::dialogs().clear();
    f.ExecutaComandoMenu("CXPRINT");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"NÃO TEM SESSÃO ACTIVA"}));
}

// The drawer key writes the definition's control string to its output.
TEST_P(EcraVenda, DrawerWritesTheControlString)
{
    frmRecolha& f = abre(0, 0);
    QFile def(QDir(pasta).filePath("GAVETA.txt"));
    ASSERT_TRUE(def.open(QIODevice::WriteOnly));
    def.write("GAVETA=027 112 000 025 250\r\nPRINTER=gaveta.prn\r\n");
    def.close();
    clsVunkeCfg::instancia().CfgPosto().setModeloGaveta("GAVETA");
    users::userFact().Propriedades = recolhaPermissoes({365});
    f.ExecutaComandoMenu("GAVETA");
    QFile saida(QDir(pasta).filePath("gaveta.prn"));
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    EXPECT_EQ(saida.readAll(), QByteArray("\x1b\x70\x00\x19\xfa", 5));
    clsVunkeCfg::instancia().CfgPosto().setModeloGaveta("NAOEXISTE");
    kvtest::dialogs().clear();
    EXPECT_FALSE(f.AbrirGaveta());
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("ABERTURA DE GAVETA NÃO CONFIGURADA.")))
        << kvtest::dialogs().messages().join(" | ").toStdString();
    // The definition's own box comes first, with the disk's number and words.
    ASSERT_EQ(kvtest::dialogs().calls.size(), 2u) << kvtest::dialogs().messages().join(" | ").toStdString();
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, QStringLiteral("error"));
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("Impressora sem configurações."));
    EXPECT_EQ(kvtest::dialogs().calls[0].number, 53);
    EXPECT_FALSE(kvtest::dialogs().calls[0].description.isEmpty());
}

// A production terminal asks the touch confirmation before a direct checkout: its answer
// decides, and the checkout knows it runs on a production terminal.
TEST_P(EcraVenda, ProductionTerminalAsksTheConfirmationBeforeTheCheckout)
{
    Valores().ModoProducao = true;
    frmRecolha& f = abre(0, 0);
    FechoConta& fc = f.fecho();
    EXPECT_TRUE(fc.terminalProducao);
    ASSERT_TRUE(fc.confirmaProducao);
    for (short resposta : {short(0), short(1)}) {
        kvtest::servicos().calls.clear();
        kvtest::servicos().janela = [resposta](QObject& j) {
            if (auto* c = qobject_cast<widgets::frmConfirma*>(&j)) c->Resposta = resposta;
            return int(QDialog::Accepted);
        };
        EXPECT_EQ(fc.confirmaProducao(), resposta != 0);
        EXPECT_EQ(kvtest::servicos().calls, QStringList{"executaJanela widgets::frmConfirma"});
    }
}

// Leaving with the station's shutdown setting: No stays, Yes ends and keeps the geometry.
TEST_P(EcraVenda, LeavingAsksAndSavesTheGeometry)
{
    frmRecolha& f = abre(0, 0);
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setBackup(0);
    p.setShutdown(3);
    kvtest::dialogs().answer(7);
    f.SairPrograma();
    EXPECT_FALSE(kvtest::servicos().calls.join('\n').contains("terminaPrograma"));
    kvtest::dialogs().answer(6);
    f.SairPrograma();
    EXPECT_TRUE(kvtest::servicos().calls.contains("terminaPrograma 2")) << kvtest::servicos().calls.join(", ").toStdString();
    EXPECT_EQ(kvtest::dialogs().calls.back().title, "Regressar ao Linux");
}

// Leaving stopped on its way: a backup screen that cannot open says "ABRIR ECRÃ DE BACKUPS",
// a window place that cannot be stored says "Falha ao fechar programa:" with why; the program
// stays either way, and goes once the store can be written.
TEST_P(EcraVenda, LeavingFailuresAreToldAndTheProgramStays)
{
    frmRecolha& f = abre(0, 0);
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setShutdown(3);
    p.setBackup(127); // every day
    kvtest::servicos().calls.clear();
    kvtest::servicos().janela = [](QObject& j) -> int {
        if (j.inherits("frmCopia")) throw std::runtime_error("sem memória para o ecrã");
        return int(QDialog::Accepted);
    };
    kvtest::dialogs().clear();
    f.SairPrograma();
    kvtest::servicos().janela = nullptr;
    EXPECT_TRUE(kvtest::dialogs().messages().join(u'\n').contains(QStringLiteral("ABRIR ECRÃ DE BACKUPS"))) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_FALSE(kvtest::servicos().calls.join('\n').contains("terminaPrograma"));
    EXPECT_FALSE(f.Estrela->isVisible());

    p.setBackup(0);
    const QString loja = qEnvironmentVariable("KRAVELO_SETTINGS_DIR") + QStringLiteral("/PLOVEX2006.ini");
    QFile::remove(loja);
    ASSERT_TRUE(QDir().mkpath(loja));
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f.SairPrograma();
    EXPECT_TRUE(kvtest::dialogs().messages().join(u'\n').contains(QStringLiteral("Falha ao fechar programa:"))) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_FALSE(kvtest::servicos().calls.join('\n').contains("terminaPrograma"));
    ASSERT_TRUE(QDir(loja).removeRecursively());
    kvtest::dialogs().answer(6);
    f.SairPrograma();
    EXPECT_TRUE(kvtest::servicos().calls.contains("terminaPrograma 2")) << kvtest::servicos().calls.join(", ").toStdString();
}

// A database that cannot be opened again (the company file replaced under the till): the menu
// keeps the way out and the retry, with or without an operator; what needs the database is
// refused with its reason; the database back, the retry brings the whole menu again.
TEST_P(EcraVenda, WithoutTheDatabaseTheMenuStillLeaves)
{
    frmRecolha& f = abre(3, 5);
    abreSessao();
    f.ConfiguraPosto();
    ASSERT_EQ(sessao().CurrentSessao, 1);
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setBackup(0);
    p.setShutdown(3);
    const QString boa = connectionString();
    const QString base = db::connectionValue(boa, "DATABASE");
    DV2004RotinasBase::DefineLigacaoPrincipal(engine() == db::Engine::SQLite
                                                  ? QString(boa).replace("company.db", "ausente.db")
                                                  : QString(boa).replace("DATABASE=" + base, "DATABASE=" + base + "_ausente", Qt::CaseInsensitive));
    kvtest::dialogs().clear();
    f.ConfiguraPosto();
    ASSERT_EQ(sessao().CurrentSessao, 5);
    EXPECT_EQ(f.EstrelaReg->Mensagem(), "Falha ao Ligar com a Base de Dados");
    EXPECT_TRUE(f.frOpcoes->isVisible());
    QStringList barra;
    for (short r = 0; r < f.obMenu->CountBotoes(); ++r)
        if (f.obMenu->BotaoVisible(r)) barra << f.obMenu->BotaoTexto(r);
    EXPECT_EQ(barra, (QStringList{"Fechar Menu", "Geral", "Configurações", "Ajuda", "Acerca de ..."}));
    f.PressGrupoMenu(1);
    EXPECT_EQ(f.MenuVert->Linhas(), 1);
    EXPECT_EQ(f.MenuVert->BotaoTexto(0), "Terminar Programa");
    f.PressGrupoMenu(2);
    EXPECT_EQ(f.MenuVert->BotaoTag(0), "ACTECRA");

    const auto ultima = [] { return kvtest::dialogs().calls.empty() ? QString() : kvtest::dialogs().calls.back().message; };
    for (const char* c : {"CXOPEN", "USERS", "DOC"}) {
        kvtest::dialogs().clear();
        f.ExecutaComandoMenu(c);
        EXPECT_TRUE(ultima().startsWith("SEM LIGAÇÃO À BASE DE DADOS")) << c << ": " << ultima().toStdString();
    }
    // No operator to log in without the database: leaving is still for whoever is there.
    const QString operador = users::userFact().CODIGO;
    users::userFact().CODIGO.clear();
    f.AcertaMenuUtilizador();
    f.PressGrupoMenu(1);
    ASSERT_EQ(f.MenuVert->BotaoTag(0), "EXIT");
    kvtest::servicos().calls.clear();
    kvtest::dialogs().answer(6);
    f.PressMenuVert(0);
    EXPECT_TRUE(kvtest::servicos().calls.contains("terminaPrograma 2")) << kvtest::servicos().calls.join(", ").toStdString();
    users::userFact().CODIGO = operador;

    DV2004RotinasBase::DefineLigacaoPrincipal(boa);
    f.ExecutaComandoMenu("ACTECRA");
    EXPECT_EQ(sessao().CurrentSessao, 1);
    f.PressGrupoMenu(1);
    EXPECT_EQ(f.MenuVert->BotaoTag(0), "GAVETA");
    EXPECT_GT(f.MenuVert->Linhas(), 2);
}

// A read failing halfway through the cycle (the till sessions' table gone) says so and leaves
// the message state with its menu, not the cover the cycle puts up first: the operator can
// still try again or leave.
TEST_P(EcraVenda, AFailedCycleLeavesTheMenuReachable)
{
    frmRecolha& f = abre(3, 5);
    abreSessao();
    f.ConfiguraPosto();
    ASSERT_EQ(sessao().CurrentSessao, 1);
    exec("ALTER TABLE Sessao RENAME TO SessaoFora");
    kvtest::dialogs().clear();
    f.ConfiguraPosto();
    EXPECT_TRUE(kvtest::dialogs().messages().contains("FALHA GRAVE AO RECONFIGURAR POSTO")) << kvtest::dialogs().messages().join(" | ").toStdString();
    EXPECT_EQ(sessao().CurrentSessao, 5);
    EXPECT_FALSE(f.frTapa->isVisible());
    EXPECT_TRUE(f.frRegisto->isVisible());
    EXPECT_TRUE(f.frOpcoes->isVisible());
    EXPECT_EQ(f.EstrelaReg->Mensagem(), "Falha ao reconfigurar o posto");

    exec("ALTER TABLE SessaoFora RENAME TO Sessao");
    f.ExecutaComandoMenu("ACTECRA");
    EXPECT_EQ(sessao().CurrentSessao, 1);
}

// The customer devices follow the settings at every configuration: the pole display shows the
// till message of the screen's state, the scale link loads its file, the port list is logged.
TEST_P(EcraVenda, DevicesFollowTheStationSettings)
{
    auto escreve = [this](const QString& nome, const QStringList& linhas, bool juntar) {
        QFile f(QDir(pasta).filePath(nome));
        ASSERT_TRUE(f.open(juntar ? QIODevice::Append : QIODevice::WriteOnly));
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    };
    const QString saida = QDir(pasta).filePath("visor.out");
    escreve("CFGVISOR.txt", {"NUM_LIN=1", "TAM_LIN=12", "PORTA=-1", "SETTINGS=" + saida, "RESET=0", "MSG_ONN01=ABERTA $C",
                             "MSG_OFF01=FECHADA $C", "FMT_CX=XXX"}, false);
    escreve("CFGBAL.txt", {"MODELO=3", "PORTA=2"}, false);
    escreve("CFGPOSTO.txt", {"VISOR_ON=1", "BALANCA=1"}, true);
    frmRecolha& f = abre(2, 2);
    EXPECT_TRUE(f.ObjVisor().Activo);
    QFile out(saida);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("FECHADA CX1 \r\n"));
    out.close();
    EXPECT_TRUE(f.ObjBalanca().Activa);
    EXPECT_EQ(f.ObjBalanca().Modelo, 3);
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath("LOGCOM.txt")));

    abreSessao();
    f.ConfiguraPosto();
    ASSERT_EQ(sessao().CurrentSessao, 1);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("ABERTA CX1  \r\n"));
    out.close();

    escreve("CFGPOSTO.txt", {"VISOR_ON=0", "BALANCA=0"}, true);
    f.ConfiguraPosto();
    EXPECT_FALSE(f.ObjVisor().Activo);
    EXPECT_FALSE(f.ObjBalanca().Activa);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(" | ").toStdString();
}

// Help: F1 and the menu's AJUDA open the page of the screen's help context in the program's
// help (10010 while the menu is open, the state's otherwise); without the help the operator is
// given the program's own page.
TEST_P(EcraVenda, HelpOpensThePageOfTheCurrentContext)
{
    frmRecolha& f = abre(3, 5);
    abreSessao();
    f.ConfiguraPosto();
    ASSERT_EQ(sessao().CurrentSessao, 1);
    DV2004RotinasBase::DefineAjudas(pasta);
    const QDir d(pasta);
    ASSERT_TRUE(d.mkpath("helpVunkeDV"));
    for (const char* n : {"10010", "10014"}) {
        QFile pagina(d.filePath(QStringLiteral("helpVunkeDV/%1.html").arg(n)));
        ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
    }
    auto endereco = [&](const char* n) {
        return "abreEndereco " + QUrl::fromLocalFile(d.filePath(QStringLiteral("helpVunkeDV/%1.html").arg(n))).toString();
    };
    kvtest::servicos().calls.clear();
    kvtest::dialogs().clear();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F1);
    EXPECT_EQ(kvtest::servicos().calls, QStringList{endereco("10014")});
    f.AbreMenuOpcoes();
    ASSERT_EQ(f.AjudaContexto(), 10010);
    f.ExecutaComandoMenu("AJUDA");
    EXPECT_EQ(kvtest::servicos().calls, (QStringList{endereco("10014"), endereco("10010")}));
    f.FechaMenuOpcoes(true);
    EXPECT_EQ(f.AjudaContexto(), 10014);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // Products state: the folder has no page of its own (10011): the program's page opens.
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setUsaMesas(false);
    ASSERT_TRUE(p.EscreveDadosCFG());
    f.ConfiguraPosto();
    ASSERT_EQ(f.AjudaContexto(), 10011);
    kvtest::servicos().calls.clear();
    f.ExecutaComandoMenu("AJUDA");
    ASSERT_EQ(kvtest::servicos().calls.size(), 1);
    EXPECT_TRUE(kvtest::servicos().calls[0].endsWith(QStringLiteral("/helpVunkeDV/10011.html"))) << kvtest::servicos().calls[0].toStdString();
    EXPECT_FALSE(kvtest::servicos().calls[0].contains(pasta));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

KV_ON_BOTH_ENGINES(EcraVenda);

// The till commands open the till screens for a user who holds their rights.
TEST_P(EcraVenda, TillCommandsOpenTheTillScreens)
{
    frmRecolha& f = abre(0, 0);
    bool abertura = false, movimento = false;
    kvtest::servicos().janela = [&](QObject& w) {
        if (auto* c = qobject_cast<frmCxOpen*>(&w)) {
            abertura = true;
            c->Imprime = nullptr;
            c->VerificaSessao();
            c->setValor(30);
            c->AbrirSessao();
        }
        if (qobject_cast<frmCxMov*>(&w)) movimento = true;
        return 1;
    };
    users::userFact().Propriedades = recolhaPermissoes({317, 319});
    f.ExecutaComandoMenu("CXOPEN");
    EXPECT_TRUE(abertura);
    EXPECT_GT(sessao().SessaoPrincipalID, 0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MovimentoContaB WHERE DebMovConta = 30").toLongLong(), 1);
    f.ExecutaComandoMenu("CXMOV");
    EXPECT_TRUE(movimento);
}
