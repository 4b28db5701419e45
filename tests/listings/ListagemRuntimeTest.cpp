// The listing runtime below the screens: the definition and print model records, the
// launcher's rights and dispatch by kind, and the command line of command listings.
#include "db/Connection.h"
#include "db/LigacaoPrincipal.h"
#include "listings/runtime/Cls2004ListaGet.h"
#include "listings/runtime/Cls2004ModeloGet.h"
#include "listings/runtime/ComandoListagem.h"
#include "listings/runtime/cls2004ListaVer.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using listagens::EcraListagem;
using listagens::EntradasListagem;

namespace {

// Fixture for the launcher and record tests. Screens are replaced by handlers that copy their
// inputs into abertos, so a test launches a listing with lanca and then checks which screen was
// reached and with what. The TEST_P bodies run through the instantiation further down.
class ListagemRuntimeTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself before it touches the tables.
        if (IsSkipped()) return;
        createTables({QStringLiteral("Listagens"), QStringLiteral("UserLista"), QStringLiteral("Modelos")});
        // The current user lives outside the fixture and some tests change it, so it is set again
        // here before the next body runs.
        users::userFact().CODIGO = QStringLiteral("ANA");
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        // The handlers from registaTodos capture this fixture, while the registry outlives it.
        // Clearing all eight here keeps a later launch from calling into a destroyed test.
        for (auto e : {EcraListagem::Grelha, EcraListagem::GrelhaIsolada, EcraListagem::Previsao, EcraListagem::PrevisaoIsolada,
                       EcraListagem::Ficheiro, EcraListagem::Comando, EcraListagem::Texto, EcraListagem::ImpressaoDirecta})
            listagens::RegistaEcraListagem(e, {});
        DbTest::TearDown();
    }
    void listagem(int num, int tipo, int todos, const QString& impressora = {}, const QString& data = {})
    {
        cn().Exec(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, ImpressoraListagem, "
                                 "ConfListagem, DataListagem, NomeMenuListagem, MenuListagem, VersaoListagem, FormListagem, RefListagem) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {num, QStringLiteral(" Listagem %1 ").arg(num), todos, tipo, impressora, QStringLiteral("  LAYOUT-%1  ").arg(num),
                   data, QStringLiteral(" Menu "), 26, QStringLiteral(" 1.2 "), 7, QStringLiteral("REF%1").arg(num)});
    }
    void direito(const QString& user, int num)
    {
        cn().Exec(QStringLiteral("INSERT INTO UserLista (CodUser, NumListagem) VALUES (?, ?)"), {user, num});
    }
    // Every screen recorded instead of shown.
    void registaTodos()
    {
        // The screen e is captured by value, so each handler reports its own screen. Returning
        // feito makes the launcher see a screen that opened.
        for (auto e : {EcraListagem::Grelha, EcraListagem::GrelhaIsolada, EcraListagem::Previsao, EcraListagem::PrevisaoIsolada,
                       EcraListagem::Ficheiro, EcraListagem::Comando, EcraListagem::Texto, EcraListagem::ImpressaoDirecta})
            listagens::RegistaEcraListagem(e, [this, e](const EntradasListagem& x) {
                // The inputs are copied, shared pointers included, so whatever the launcher handed
                // over stays alive and can be checked after the launcher is gone.
                abertos.push_back({e, x});
                return platform::Resultado::feito();
            });
    }
    // Launches on the test's own connection with no parameter bag and keeps the outcome in msg,
    // tipo and motor, which the next call overwrites. abertos is not cleared here, so tests that
    // count screens clear it first.
    bool lanca(int num, bool print = false, bool isolada = false, bool ficheiro = false, const QString& impressora = {})
    {
        std::shared_ptr<Cls2004ListaParSql> par;
        cls2004ListaVer v;
        const platform::Resultado aberta = v.MostrarListagem(nullptr, num, par, true, &cn(), print, impressora, {}, false, isolada, ficheiro,
                                          QStringLiteral("saida.pdf"), true);
        msg = aberta.texto();
        tipo = aberta.tipo();
        motor = aberta.textoMotor();
        const bool ok = aberta.ok();
        // The bag goes in null, and a successful launch must have filled it through the reference.
        // EXPECT is used because the ASSERT macros need a function that returns void.
        if (ok) { EXPECT_TRUE(par) << "an empty bag handed back"; }
        return ok;
    }
    std::vector<std::pair<EcraListagem, EntradasListagem>> abertos;
    QString msg, motor;
    platform::Falha tipo = platform::Falha::Nenhuma;
};

TEST_P(ListagemRuntimeTest, DefinitionRecordReadsTheRowOrSaysWhyNot)
{
    listagem(5, 1, 1, QStringLiteral(" HP "), QStringLiteral("2024-03-07"));
    // This text date tests the field order: 07-03-2024 must read as 7 March, the same day as
    // 2024-03-07 on listing 5, and not as 3 July.
    listagem(6, 2, 1, {}, QStringLiteral("07-03-2024"));
    listagem(7, 0, 1);
    const platform::ResultadoDe<Cls2004ListaGet> lida = Cls2004ListaGet::GetListagem(cn(), 5);
    // ASSERT rather than EXPECT, since the record is dereferenced on the next line and a failed
    // read holds none.
    ASSERT_TRUE(lida) << lida.resultado().paraRegisto().toStdString();
    const Cls2004ListaGet& r = *lida;
    EXPECT_EQ(r.Numero, 5);
    EXPECT_EQ(r.nome, "Listagem 5");
    EXPECT_TRUE(r.Especial);
    EXPECT_EQ(r.DATA, QDate(2024, 3, 7));
    EXPECT_EQ(r.Impressora, "HP");
    EXPECT_EQ(r.Layout, "LAYOUT-5");
    EXPECT_EQ(r.MenuNome, "Menu");
    EXPECT_EQ(r.MenuNumero, 26);
    EXPECT_EQ(r.Versao, "1.2");
    EXPECT_EQ(r.FormNumero, 7);

    // An absent row is a refusal (Recusada) with its own text, kept apart from the engine failures
    // (Motor) checked at the end of this test.
    const platform::ResultadoDe<Cls2004ListaGet> falta = Cls2004ListaGet::GetListagem(cn(), 99);
    ASSERT_FALSE(falta);
    EXPECT_EQ(falta.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(falta.resultado().texto(), "Listagem Nº 99 não existe no sistema.");

    const auto comando = Cls2004ListaGet::GetListagem(cn(), 6);
    ASSERT_TRUE(comando);
    EXPECT_FALSE(comando->Especial) << "a command listing";
    EXPECT_EQ(comando->DATA, QDate(2024, 3, 7)) << "day-month-year";
    const auto grelha = Cls2004ListaGet::GetListagem(cn(), 7);
    ASSERT_TRUE(grelha);
    EXPECT_FALSE(grelha->Especial);
    EXPECT_EQ(grelha->DATA, QDate::currentDate()) << "no date: today";

    // The engine failing is its failure, never a listing that is not there.
    db::Connection fechada;
    const auto semLigacao = Cls2004ListaGet::GetListagem(fechada, 5);
    ASSERT_FALSE(semLigacao);
    EXPECT_EQ(semLigacao.resultado().tipo(), platform::Falha::Motor);
    EXPECT_EQ(semLigacao.resultado().texto(), "FALHA AO PESQUISAR LISTAGEM :Ligação não estabelecida.");
    // Here the connection is good and the query itself fails, unlike the unopened one above. The
    // drop has to come last, because no listing can be read after it.
    exec(QStringLiteral("DROP TABLE Listagens"));
    const auto avariada = Cls2004ListaGet::GetListagem(cn(), 5);
    ASSERT_FALSE(avariada);
    EXPECT_EQ(avariada.resultado().tipo(), platform::Falha::Motor);
    EXPECT_TRUE(avariada.resultado().texto().startsWith("FALHA AO PESQUISAR LISTAGEM :")) << avariada.resultado().texto().toStdString();
    EXPECT_FALSE(avariada.resultado().textoMotor().isEmpty()) << "the engine's words, for the technician";
}

TEST_P(ListagemRuntimeTest, PrintModelRecordMatchesTheStoredCode)
{
    const QString ins = QStringLiteral("INSERT INTO Modelos (CodModelo, DesModelo, ImpressoraModelo) VALUES (?, ?, ?)");
    cn().Exec(ins, {QStringLiteral("FT"), QStringLiteral(" Factura A4 "), QStringLiteral(" Laser ")});
    // Stored with an acute accent in place of the apostrophe, and with a null printer. The lookup
    // below asks for D'OR and must still find this row.
    cn().Exec(ins, {QString::fromUtf8("D´OR"), QStringLiteral("Dourado"), QVariant()});
    const platform::ResultadoDe<Cls2004ModeloGet> m = Cls2004ModeloGet::GetModelo(cn(), QStringLiteral("FT"));
    ASSERT_TRUE(m) << m.resultado().paraRegisto().toStdString();
    EXPECT_EQ(m->nome, "Factura A4");
    EXPECT_EQ(m->Impressora, "Laser");
    // The insert supplies only code, description and printer, so the date falls back to today and
    // layout and version stay empty.
    EXPECT_EQ(m->DATA, QDate::currentDate());
    EXPECT_TRUE(m->Layout.isEmpty() && m->Versao.isEmpty());

    struct Caso {
        const char* codigo;
        const char* mensagem;
    };
    // The code is compared as given: "FT " with its trailing blank does not match FT, and the
    // message shows it in brackets unchanged. A code of blanks alone gets the "não definido" text
    // instead. The quoted OR text is looked up as a plain value, so it finds no row.
    for (const Caso c : {Caso{"FT ", "Modelo [FT ] não existe no sistema."}, Caso{"DOS1", "Modelo [DOS1] não existe no sistema."},
                         Caso{"LIS12", "Modelo [LIS12] não existe no sistema."},
                         Caso{"  ", "Modelo não definido para o tipo de documento."},
                         Caso{"x' OR '1'='1", "Modelo [x' OR '1'='1] não existe no sistema."}}) {
        SCOPED_TRACE(c.codigo);
        const auto falta = Cls2004ModeloGet::GetModelo(cn(), QString::fromUtf8(c.codigo));
        ASSERT_FALSE(falta);
        EXPECT_EQ(falta.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_EQ(falta.resultado().texto(), QString::fromUtf8(c.mensagem));
    }
    const auto apostrofo = Cls2004ModeloGet::GetModelo(cn(), QStringLiteral("D'OR"));
    ASSERT_TRUE(apostrofo) << "the apostrophe stored as ´";
    EXPECT_EQ(apostrofo->nome, "Dourado");
    EXPECT_TRUE(apostrofo->Impressora.isEmpty()) << "a null printer";

    db::Connection fechada;
    const auto semLigacao = Cls2004ModeloGet::GetModelo(fechada, QStringLiteral("FT"));
    ASSERT_FALSE(semLigacao);
    EXPECT_EQ(semLigacao.resultado().tipo(), platform::Falha::Motor);
    EXPECT_EQ(semLigacao.resultado().texto(), "FALHA AO PESQUISAR MODELO:Ligação não estabelecida.");
    exec(QStringLiteral("DROP TABLE Modelos"));
    const auto avariada = Cls2004ModeloGet::GetModelo(cn(), QStringLiteral("FT"));
    ASSERT_FALSE(avariada);
    EXPECT_EQ(avariada.resultado().tipo(), platform::Falha::Motor);
    EXPECT_TRUE(avariada.resultado().texto().startsWith("FALHA AO PESQUISAR MODELO:")) << avariada.resultado().texto().toStdString();
    EXPECT_FALSE(avariada.resultado().textoMotor().isEmpty());
}

// Who may launch: open to all, or in the user's rows (a listing marked 'M' or 'L' is given to
// no single user); anyone else gets the same text as for a missing listing.
TEST_P(ListagemRuntimeTest, LauncherRunsEachKindOnlyForAUserWhoMay)
{
    // Must come before any launch: with no handler registered for its screen, even a permitted
    // listing is refused.
    registaTodos();
    struct Caso {
        int tipo;
        EcraListagem ecra;
    };
    // Numbers run on in threes, so kind 0 takes 10 to 12, kind 1 takes 13 to 15, and so on up to
    // 21. The check after the loop relies on this: 11 is the personal listing of kind 0.
    int num = 10;
    for (const Caso c : {Caso{0, EcraListagem::Grelha}, Caso{1, EcraListagem::Previsao}, Caso{2, EcraListagem::Comando},
                         Caso{3, EcraListagem::Texto}}) {
        SCOPED_TRACE(c.tipo);
        const int aberta = num++, pessoal = num++, marcada = num++;
        listagem(aberta, c.tipo, 1);
        listagem(pessoal, c.tipo, 0);
        listagem(marcada, c.tipo, 0);
        direito(QStringLiteral("ANA"), pessoal);
        direito(QStringLiteral("ANA"), marcada);
        direito(QStringLiteral("RUI"), marcada);
        // The mark is written in lower case and must count like 'M'. It goes on the open listing
        // too, which still runs: the mark cancels the users' rows, not the opening to everyone.
        cn().Exec(QStringLiteral("UPDATE Listagens SET Registo = 'm' WHERE NumListagem = ? OR NumListagem = ?"), {marcada, aberta});
        for (const QString& user : {QStringLiteral("ANA"), QStringLiteral("RUI")}) {
            users::userFact().CODIGO = user;
            abertos.clear();
            EXPECT_TRUE(lanca(aberta)) << msg.toStdString();
            ASSERT_EQ(abertos.size(), 1u);
            EXPECT_EQ(abertos[0].first, c.ecra);
            EXPECT_EQ(abertos[0].second.NumeroListagem, aberta);
            EXPECT_EQ(abertos[0].second.ListagemLayout, QStringLiteral("LAYOUT-%1").arg(aberta)) << "trimmed";
            EXPECT_EQ(abertos[0].second.AdoCn, &cn());
            EXPECT_TRUE(abertos[0].second.AutoVer);
            EXPECT_EQ(abertos[0].second.Ficheiro, "saida.pdf");
            abertos.clear();
            // For the personal listing ANA expects one recorded screen, and RUI expects none plus
            // the same message as for a number that does not exist.
            const bool ana = user == QStringLiteral("ANA");
            EXPECT_EQ(lanca(pessoal), ana);
            EXPECT_EQ(abertos.size(), ana ? 1u : 0u);
            if (!ana) { EXPECT_EQ(msg, QStringLiteral("Mapa/Listagem Nº %1 não existe no sistema.").arg(pessoal)); }
            abertos.clear();
            EXPECT_FALSE(lanca(marcada)) << "a marked listing";
            EXPECT_EQ(msg, QStringLiteral("Mapa/Listagem Nº %1 não existe no sistema.").arg(marcada));
        }
    }
    // Pasted between quotes into SQL, this code would make the condition true for every row and
    // open listing 11 through ANA's right. Bound as a value, it matches no user.
    users::userFact().CODIGO = QStringLiteral("x' OR '1'='1");
    EXPECT_FALSE(lanca(11)) << "the user code is a value, never SQL";
    EXPECT_FALSE(lanca(999));
    EXPECT_EQ(msg, "Mapa/Listagem Nº 999 não existe no sistema.");
}

TEST_P(ListagemRuntimeTest, LauncherChoosesTheScreenByItsOptions)
{
    registaTodos();
    listagem(1, 0, 1, QStringLiteral("LISTA"));
    listagem(2, 1, 1, QStringLiteral("LISTA"));
    listagem(3, 2, 1);
    // Kinds 7 and -1 lie outside the four ordinary ones. Listing 4 must be refused by name of its
    // kind, while listing 5 is used below for direct printing.
    listagem(4, 7, 1);
    listagem(5, -1, 1);
    struct Caso {
        int num;
        bool print, isolada, ficheiro;
        EcraListagem ecra;
    };
    // The cases fix which option wins. For a report, a file output beats both isolated and print,
    // so listing 2 with isolated and file gives Ficheiro, not PrevisaoIsolada. A grid ignores the
    // file option, and a command ignores print.
    for (const Caso c : {Caso{1, false, true, false, EcraListagem::GrelhaIsolada}, Caso{1, false, false, true, EcraListagem::Grelha},
                         Caso{2, false, true, false, EcraListagem::PrevisaoIsolada},
                         Caso{2, false, true, true, EcraListagem::Ficheiro}, Caso{2, true, false, true, EcraListagem::Ficheiro},
                         Caso{2, true, false, false, EcraListagem::ImpressaoDirecta},
                         Caso{3, true, false, false, EcraListagem::Comando},
                         Caso{5, true, false, false, EcraListagem::ImpressaoDirecta}}) {
        SCOPED_TRACE(testing::Message() << c.num << c.print << c.isolada << c.ficheiro);
        abertos.clear();
        EXPECT_TRUE(lanca(c.num, c.print, c.isolada, c.ficheiro)) << msg.toStdString();
        ASSERT_EQ(abertos.size(), 1u);
        EXPECT_EQ(abertos[0].first, c.ecra);
    }
    abertos.clear();
    EXPECT_TRUE(lanca(2));
    // The access uses at(0) because the EXPECT above does not stop the test: if no screen was
    // recorded, it throws instead of reading past the end.
    EXPECT_EQ(abertos.at(0).second.Impressora, "LISTA") << "blank: the listing's own printer";
    EXPECT_TRUE(abertos.at(0).second.UsoMail);
    abertos.clear();
    EXPECT_TRUE(lanca(2, false, false, false, QStringLiteral(" Outra ")));
    EXPECT_EQ(abertos.at(0).second.Impressora, " Outra ") << "used unchanged";

    abertos.clear();
    // Grids cannot be printed directly, so this ends in a refusal. The empty abertos checked a few
    // lines down covers this launch and the one of kind 7.
    EXPECT_FALSE(lanca(1, true));
    EXPECT_EQ(msg, "Falhar ao carregar a Listagem Nº 1\r( Opção não implentada para este tipo de listagem)");
    EXPECT_FALSE(lanca(4)) << "no screen runs kind 7: told, not passed off as shown";
    EXPECT_EQ(msg, "Falhar ao carregar a Listagem Nº 4\r( Tipo de listagem 7 desconhecido.)");
    EXPECT_TRUE(abertos.empty());

    // Registering an empty handler removes the screen, and the next registration for the same
    // value replaces it. That lets this test go from a missing screen to a failing one without
    // touching the listing.
    listagens::RegistaEcraListagem(EcraListagem::Grelha, {});
    EXPECT_FALSE(lanca(1));
    EXPECT_EQ(msg, "Falhar ao carregar a Listagem Nº 1\r( O ecrã desta listagem não está disponível nesta versão.)");
    // The handler's text ends up inside the launcher's message, while its kind and the engine's
    // words pass through unchanged.
    listagens::RegistaEcraListagem(EcraListagem::Grelha, [](const EntradasListagem&) {
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("falhou"), QStringLiteral("disco cheio"));
    });
    EXPECT_FALSE(lanca(1));
    EXPECT_EQ(msg, "Falhar ao carregar a Listagem Nº 1\r( falhou)");
    EXPECT_EQ(tipo, platform::Falha::Motor) << "the screen's kind kept under the launcher's words";
    EXPECT_EQ(motor, "disco cheio");
}

TEST_P(ListagemRuntimeTest, LauncherWithoutAConnectionOpensItsOwnOrSaysWhy)
{
    registaTodos();
    listagem(2, 1, 1);
    std::shared_ptr<Cls2004ListaParSql> par = std::make_shared<Cls2004ListaParSql>();
    par->SQLFiltro = QStringLiteral("IdDocumento = 4");
    {
        // The launcher is destroyed at the end of this block, before the checks. If the connection
        // it opened belonged to it alone, the pointer given to the screen would dangle; Propria
        // shares the ownership and keeps it open.
        cls2004ListaVer v;
        const platform::Resultado aberta = v.MostrarListagem(nullptr, 2, par, true, nullptr, false, {}, connectionString(), false, false, false, {}, false);
        ASSERT_TRUE(aberta) << aberta.paraRegisto().toStdString();
    }
    ASSERT_EQ(abertos.size(), 1u);
    ASSERT_TRUE(abertos[0].second.Propria) << "the screen keeps the launcher's connection";
    EXPECT_TRUE(abertos[0].second.Propria->IsOpen());
    // AdoCn is the plain pointer a screen works with, and must point at the very connection that
    // Propria owns.
    EXPECT_EQ(abertos[0].second.AdoCn, abertos[0].second.Propria.get());
    EXPECT_EQ(abertos[0].second.Parametros, par) << "the caller's bag";

    cls2004ListaVer v;
    // The folder does not exist, so the database file cannot be opened or created. The returned
    // text stays general and the cause goes to textoMotor.
    const platform::Resultado semLigacao = v.MostrarListagem(nullptr, 2, par, true, nullptr, false, {},
                                                             QStringLiteral("Provider=SQLite;Data Source=/nao/ha/pasta/x.db"), false, false, false, {}, false);
    ASSERT_FALSE(semLigacao);
    EXPECT_EQ(semLigacao.tipo(), platform::Falha::Motor);
    EXPECT_EQ(semLigacao.texto(), "FALHA AO CARREGAR DEFINIÇÕES DA LISTAGEM/MAPA");
    EXPECT_FALSE(semLigacao.textoMotor().isEmpty()) << "why the connection failed, for the technician";
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << "the screen that launched it shows it";
}

TEST_P(ListagemRuntimeTest, DefinitionRecordRunsOnlyAValidReportListing)
{
    registaTodos();
    // Neither listing is open to everyone and no row is added for ANA, yet listing 2 runs below: a
    // launch from a record already read does not depend on the user's rows.
    listagem(2, 1, 0, QStringLiteral("P2"));
    listagem(3, 2, 0);
    cls2004ListaVer v;
    std::shared_ptr<Cls2004ListaParSql> par;
    const auto mapa = Cls2004ListaGet::GetListagem(cn(), 2);
    ASSERT_TRUE(mapa);
    EXPECT_EQ(v.MostrarRegistoListagem(nullptr, mapa, par, true, false).texto(), "ERRO A VISUALIZAR LISTAGEM: Falta ligação ao dados");
    // The result of the read is passed in whole, failed or not, so the caller need not test it
    // first.
    const platform::Resultado naoMapa = v.MostrarRegistoListagem(&cn(), Cls2004ListaGet::GetListagem(cn(), 3), par, true, false);
    EXPECT_FALSE(naoMapa) << "not a report listing";
    EXPECT_EQ(naoMapa.texto(), "A Listagem Nº 3 não é um mapa.") << "said, where nothing was";
    EXPECT_TRUE(v.MostrarRegistoListagem(&cn(), mapa, par, true, false)) << "the earlier refusals leave nothing behind";
    // The last argument chooses between preview, as in the call before, and direct printing, which
    // takes the printer P2 from the record.
    EXPECT_TRUE(v.MostrarRegistoListagem(&cn(), mapa, par, true, true));
    ASSERT_EQ(abertos.size(), 2u);
    EXPECT_EQ(abertos[0].first, EcraListagem::Previsao);
    EXPECT_EQ(abertos[1].first, EcraListagem::ImpressaoDirecta);
    EXPECT_EQ(abertos[1].second.Impressora, "P2");
    // A record whose read failed runs nothing and is told as its read, its kind kept.
    const platform::Resultado falta = v.MostrarRegistoListagem(&cn(), Cls2004ListaGet::GetListagem(cn(), 98), par, true, false);
    EXPECT_EQ(falta.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(falta.texto(), "(VER)-Listagem Nº 98 não existe no sistema.");
    db::Connection fechada;
    // The launch gets an open connection and only the read used the closed one, so the reported
    // failure can come from nowhere but the record. "(VER)-" is put before the read's own text.
    const platform::Resultado avariada = v.MostrarRegistoListagem(&cn(), Cls2004ListaGet::GetListagem(fechada, 2), par, true, false);
    EXPECT_EQ(avariada.tipo(), platform::Falha::Motor);
    EXPECT_EQ(avariada.texto(), "(VER)-FALHA AO PESQUISAR LISTAGEM :Ligação não estabelecida.");
    EXPECT_EQ(abertos.size(), 2u);
}

// Without this instantiation the TEST_P bodies above would not run. The command line tests below
// are plain TEST cases and stand outside the fixture.
KV_ON_BOTH_ENGINES(ListagemRuntimeTest);

// ---- command lines ---------------------------------------------------------------------------

listagens::ValoresComando valores()
{
    listagens::ValoresComando v;
    v.Ligacao = QStringLiteral("Provider=SQLite;Data Source=/x.db;");
    // Blanks, quotes and a semicolon in a value are what would break a command line if values were
    // pasted in before splitting.
    v.Empresa = QStringLiteral("Loja \"Sol\"; Lda");
    v.Nif = QStringLiteral("501234567");
    v.User = QStringLiteral("ANA");
    v.UserName = QStringLiteral("Ana Sá");
    v.Server = QStringLiteral("srv");
    v.Database = QStringLiteral("Loja");
    // The third value looks like a placeholder itself, to show that filled text is not filled
    // again, and the second is a null string.
    v.Parametros = {QStringLiteral("a b"), QString(), QStringLiteral("{USER}")};
    return v;
}

TEST(ComandoListagemTest, PlaceholdersFillWithinOneArgument)
{
    struct Caso {
        const char* comando;
        QStringList esperado;
    };
    const listagens::ValoresComando v = valores();
    // Only three parameters are set, so {P:6} gives an empty argument just as the null {P:2} does,
    // and both keep their place. Placeholders are case-sensitive: {user} stays as written.
    for (const Caso& c : {Caso{"prog {USER} {USERNAME}", {"prog", "ANA", "Ana Sá"}},
                          Caso{"prog \"--empresa={EMPRESA}\" {NIF}", {"prog", "--empresa=Loja \"Sol\"; Lda", "501234567"}},
                          Caso{"prog {P:1} {P:2} {P:6}", {"prog", "a b", "", ""}},
                          Caso{"prog {p:1} {user}", {"prog", "{p:1}", "{user}"}},
                          Caso{"prog {P:3}", {"prog", "{USER}"}},
                          Caso{"prog {CONNECTION} {SERVER}/{DATABASE}", {"prog", "Provider=SQLite;Data Source=/x.db;", "srv/Loja"}},
                          Caso{"  \"/a b/prog\"   \"\"  x", {"/a b/prog", "", "x"}}}) {
        SCOPED_TRACE(c.comando);
        platform::ResultadoDe<QStringList> divididas = listagens::DivideComando(QString::fromUtf8(c.comando));
        ASSERT_TRUE(divididas) << divididas.resultado().texto().toStdString();
        QStringList partes = std::move(divididas).valor();
        // Filling comes after the split. "a b" therefore remains one argument, and the quotes and
        // semicolon in the company name cannot start another.
        for (QString& p : partes) p = listagens::SubstituiMarcadores(p, v);
        EXPECT_EQ(partes, c.esperado);
    }
    // Refused lines: nothing at all, blanks alone, a quote left open, and an empty program name.
    // An empty "" is accepted in a later position, as the last case above shows.
    for (const char* mau : {"", "   ", "prog \"aberto", "\"\" x"}) {
        SCOPED_TRACE(mau);
        const platform::ResultadoDe<QStringList> divididas = listagens::DivideComando(QString::fromUtf8(mau));
        EXPECT_EQ(divididas.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_FALSE(divididas.resultado().texto().isEmpty());
    }
}

TEST(ComandoListagemTest, ConnectionTextLosesOnlyItsPassword)
{
    EXPECT_EQ(listagens::LigacaoSemSenha("SERVER=a;DATABASE=b"), "SERVER=a;DATABASE=b");
    // Every password form goes whole: a ";" inside it, quoted, braced, blanks, other keys.
    const std::pair<const char*, const char*> casos[] = {
        {"SERVER=a;pwd=se;gredo;UID=u", "SERVER=a;UID=u"},
        {"SERVER=a;UID=u;PWD=segredo", "SERVER=a;UID=u;"},
        {"SERVER=a;Password='se;gredo';UID=u", "SERVER=a;UID=u"},
        {"SERVER=a;PWD = {segredo};UID=u", "SERVER=a;UID=u"},
        {"SERVER=a;UID=u;passwd=\"segredo\"", "SERVER=a;UID=u;"},
    };
    // A password runs until the next key, so in pwd=se;gredo;UID=u the piece "gredo" goes with it.
    // When the password is last, the semicolon before it stays, giving "SERVER=a;UID=u;".
    for (const auto& [com, sem] : casos) EXPECT_EQ(listagens::LigacaoSemSenha(com), sem) << com;
    // The main connection text is shared by the whole process, so it is emptied again at the end
    // of this test.
    db::setLigacaoPrincipal(QStringLiteral("Provider=PostgreSQL;SERVER=127.0.0.1;DATABASE=loja;UID=kv;PWD=s3gredo"));
    const listagens::ValoresComando v = listagens::ValoresActuais(nullptr);
    EXPECT_FALSE(v.Ligacao.contains("s3gredo"));
    EXPECT_EQ(v.Server, "127.0.0.1");
    EXPECT_EQ(v.Database, "loja");
    // With a null argument the list still has six entries, all blank, so {P:1} to {P:6} have
    // something to fill them.
    EXPECT_EQ(v.Parametros, QStringList(6, QString()));
    db::setLigacaoPrincipal({});
}

// The started program gets a value with blanks, quotes and a semicolon as one argument, and
// the text after the semicolon runs nothing.
TEST(ComandoListagemTest, StartedProgramReceivesEachValueAsOneArgument)
{
    QTemporaryDir dir;
    const QString saida = QDir(dir.path()).filePath("args.txt");
    const QString vitima = QDir(dir.path()).filePath("injectado");
    // Set before the start because the child process inherits the environment as it is then. The
    // echo program finds there the file to write its arguments to.
    qputenv("KV_ECO_SAIDA", saida.toLocal8Bit());
    listagens::ValoresComando v = valores();
    // Two shell forms, a command after a semicolon and a $( ) substitution. Either would create
    // the vitima file if a shell read the line, and that file must be absent at the end.
    v.Parametros = {QStringLiteral("O'Neil \"o grande\"; touch %1").arg(vitima), QStringLiteral("$(touch %1)").arg(vitima)};
    const platform::ResultadoDe<qint64> iniciado =
        listagens::IniciaComando(QStringLiteral("\"%1\" {P:1} --x={P:2} {EMPRESA}").arg(KV_ECO_ARGUMENTOS), v);
    ASSERT_TRUE(iniciado) << iniciado.resultado().texto().toStdString();
    EXPECT_GT(*iniciado, 0);
    // The start does not wait for the program to finish, so the test looks for its output file
    // every 20 ms, for at most 10 seconds.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(saida) && t.elapsed() < 10000) QThread::msleep(20);
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the program never wrote its arguments";
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Three lines, one per argument: the first parameter whole, the second joined to its --x=
    // prefix, and the company name with its quotes and blanks.
    EXPECT_EQ(linhas, (QStringList{v.Parametros[0], "--x=" + v.Parametros[1], v.Empresa}));
    EXPECT_FALSE(QFile::exists(vitima));
    qunsetenv("KV_ECO_SAIDA");

    // A program that cannot be started is a Motor failure whose text names the path. An empty
    // command is refused as Recusada, as in the splitting test.
    const platform::Resultado semPrograma = listagens::IniciaComando(QStringLiteral("/nao/ha/programa {P:1}"), v).resultado();
    EXPECT_EQ(semPrograma.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(semPrograma.texto().contains("/nao/ha/programa")) << semPrograma.texto().toStdString();
    EXPECT_EQ(listagens::IniciaComando(QString(), v).resultado().tipo(), platform::Falha::Recusada);
}

} // namespace
