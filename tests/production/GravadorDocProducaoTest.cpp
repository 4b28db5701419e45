#include "ProducaoDb.h"
#include "support/Falhas.h"
#include "config/ConfigBase.h"
#include "production/ClsAutoDocProd.h"
#include "production/GravadorDocProducao.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "support/Feito.h"

#include <atomic>
#include <functional>
#include <thread>
#include <map>

namespace {

class GravadorDocProducaoTest : public kvtest::ProducaoDb {
protected:
    void abreFase()
    {
        QString msg;
        ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
    }
    LinhaDocProd linha(qint32 produto, const QString& ref, double qt, double taxa = 0)
    {
        LinhaDocProd l;
        l.IdProduto = produto;
        l.RefProduto = ref;
        l.DescProduto = ref;
        l.Quantidade = qt;
        l.ArmazemID = a1;
        l.Preco = Currency(2);
        l.Iliquido = l.Liquido = Currency::fromDouble(2 * qt);
        l.TaxaIva = Currency::fromDouble(taxa);
        return l;
    }
    GravadorDocProducao gravador(short direccao, db::Connection* c = nullptr)
    {
        GravadorDocProducao g;
        g.AdoCn = c ? c : &cn();
        g.OrdemProdID = ordem;
        g.OrdemFaseID = fase;
        g.OrdemFaseNumero = fases_[fase].first;
        g.TipoMovimento = direccao;
        g.DataMov = dia;
        g.ArmazemID = a1;
        g.Linhas = {direccao == 1 ? linha(p, "P", 2) : linha(m, "M", 5)};
        return g;
    }
    double stock(qint32 produto) { return valor(QString("SELECT QtStockProduto FROM ArmProd WHERE IdProduto = %1").arg(produto)); }
};

// An exit then an entry of the phase: numbered, stock moved, billed, signed, the phase locked.
TEST_P(GravadorDocProducaoTest, SaidaEEntradaDaFase)
{
    abreFase();
    const platform::ResultadoDe<DocProducaoGravado> s = gravador(0).Gravar(true);
    ASSERT_TRUE(kvtest::feito(s));
    EXPECT_EQ(s->NumDocumento, 1);
    EXPECT_EQ(numUltDoc(tSaidaQt), 1);
    EXPECT_EQ(stock(m), 95);
    EXPECT_EQ(valor(QString("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(s->IdDocumento)), 1);
    EXPECT_EQ(valor(QString("SELECT IsentoIva FROM Documento WHERE IdDocumento = %1").arg(s->IdDocumento)), 1); // lines without VAT
    EXPECT_EQ(valor(QString("SELECT StatusOUT FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1);
    EXPECT_EQ(valor(QString("SELECT StatusIN FROM OrdemFase WHERE IdFase = %1").arg(fase)), 0);
    assinaturaVerifica(s->IdDocumento);

    const platform::ResultadoDe<DocProducaoGravado> e = gravador(1).Gravar(false);
    ASSERT_TRUE(kvtest::feito(e));
    EXPECT_EQ(numUltDoc(tEntradaQt), 1);
    EXPECT_EQ(stock(p), 2);
    EXPECT_EQ(valor(QString("SELECT StatusIN FROM OrdemFase WHERE IdFase = %1").arg(fase)), 0); // saved without closing
    assinaturaVerifica(e->IdDocumento);

    // A closing entry locks the entry side and concludes the phase.
    GravadorDocProducao fecho = gravador(1);
    fecho.Linhas = {linha(p, "P", 1)};
    const platform::ResultadoDe<DocProducaoGravado> fechado = fecho.Gravar(true);
    ASSERT_TRUE(kvtest::feito(fechado));
    EXPECT_EQ(numUltDoc(tEntradaQt), 2);
    EXPECT_EQ(stock(p), 3);
    EXPECT_EQ(valor(QString("SELECT StatusIN FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1);
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(fase)), 5);
    assinaturaVerifica(fechado->IdDocumento);

    // The exit is locked: a second closing exit fails whole, as another station's lock, and
    // takes no number.
    const platform::ResultadoDe<DocProducaoGravado> outra = gravador(0).Gravar(true);
    EXPECT_EQ(outra.resultado().tipo(), platform::Falha::Conflito);
    EXPECT_EQ(outra.resultado().texto(), QString("Documento não Gravado.") + QChar(13) + "Falha ao colocar bloqueio na Fase.");
    EXPECT_EQ(numUltDoc(tSaidaQt), 1);
    EXPECT_EQ(stock(m), 95);
}

TEST_P(GravadorDocProducaoTest, ValidacaoNaoEscreveNada)
{
    abreFase();
    config::configBase().TemArmazens = true;
    struct Caso {
        const char* nome;
        std::function<void(GravadorDocProducao&)> muda;
        QString msg;
    };
    const QString tabela = "Ordem de Produção";
    const std::vector<Caso> casos{
        {"sem ordem", [](GravadorDocProducao& g) { g.OrdemProdID = 0; }, QString("Operação Impossivel.") + QChar(13) + "Tem de Seleccionar " + tabela + "."},
        {"ordem negativa", [](GravadorDocProducao& g) { g.OrdemProdID = -3; },
         QString("Operação Impossivel.") + QChar(13) + "Tem de Seleccionar o " + tabela + "."},
        {"sem fase", [](GravadorDocProducao& g) { g.OrdemFaseID = 0; }, "TEM DE DEFINIR A FASE."},
        {"sem armazem", [](GravadorDocProducao& g) { g.ArmazemID = 0; }, "TEM DE INDICAR O ARMAZEM AO QUAL SE REFERE O DOCUMENTO."},
        {"cinco taxas",
         [this](GravadorDocProducao& g) {
             g.Linhas.clear();
             for (double t : {0., 6., 13., 23., 5.}) g.Linhas.push_back(linha(m, "M", 1, t));
         },
         "Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes."},
        {"sem linhas", [](GravadorDocProducao& g) { g.Linhas = {LinhaDocProd{}}; }, "Não Existem Linhas a Gravar.(INSERIR LINHAS)"},
        {"linhas sem quantidade",
         [this](GravadorDocProducao& g) {
             LinhaDocProd texto;
             texto.DescProduto = "Nota";
             g.Linhas = {linha(m, "M", 0), texto};
         },
         "Não Existem Linhas a Gravar.(INSERIR LINHAS)"},
        {"processamento noutro armazem",
         [](GravadorDocProducao& g) {
             g.ModoDocumento = 1;
             g.ArmazemDestino = g.ArmazemID + 1;
         },
         QString("Documento não Gravado.") + QChar(13) + "Operação de processamento não admite armazens(origem/destino) diferente."},
    };
    const QString antes = kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd");
    for (const Caso& c : casos) {
        GravadorDocProducao g = gravador(0);
        c.muda(g);
        EXPECT_EQ(kvtest::recusa(g.Gravar(true).resultado()), c.msg) << c.nome;
    }
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd"), antes);
    EXPECT_EQ(valor(QString("SELECT StatusOUT FROM OrdemFase WHERE IdFase = %1").arg(fase)), 0);
}

TEST_P(GravadorDocProducaoTest, GruposDeIva)
{
    GravadorDocProducao g = gravador(0);
    g.Linhas.clear();
    for (double t : {22.5, 23.5, 6., 6.}) g.Linhas.push_back(linha(m, "M", 1, t));
    g.Linhas.back().TotIva = Currency::fromDouble(0.12);
    g.Linhas.push_back(LinhaDocProd{}); // a comment line takes no part
    ASSERT_TRUE(g.AgrupaIvaDocumento());
    std::map<double, double> bases;
    for (auto& grupo : g.GrupoIva)
        if (grupo[1] != Currency()) bases[grupo[0].toDouble()] = grupo[1].toDouble();
    EXPECT_EQ(bases, (std::map<double, double>{{6, 4}, {22, 2}, {24, 2}}));
    EXPECT_EQ(g.TotalIva, Currency::fromDouble(0.12));
}

// VAT on the document totals: each group's base to the sales decimals (halves to even), its
// VAT from the rounded base (halves up).
TEST_P(GravadorDocProducaoTest, GruposDeIvaNoTotal)
{
    config::configBase().CalculoIvaFinal = true;
    config::configBase().VendasEuros = "#,##0.00";
    GravadorDocProducao g = gravador(0);
    g.Linhas = {linha(m, "M", 1, 23), linha(m, "M", 1, 6)};
    g.Linhas[0].Liquido = Currency::fromText("10.005");
    g.Linhas[1].Liquido = Currency::fromText("10.015");
    ASSERT_TRUE(g.AgrupaIvaDocumento());
    config::configBase().CalculoIvaFinal = false;
    std::map<double, std::pair<double, double>> grupos;
    for (auto& grupo : g.GrupoIva)
        if (grupo[1] != Currency()) grupos[grupo[0].toDouble()] = {grupo[1].toDouble(), grupo[2].toDouble()};
    EXPECT_EQ(grupos, (std::map<double, std::pair<double, double>>{{6, {10.02, 0.60}}, {23, {10.00, 2.30}}}));
    EXPECT_EQ(g.TotalIva, Currency::fromText("2.90"));
    EXPECT_EQ(g.CalculoIvaDoc, 1);
}

// A number whose date goes back on the series' last document fails the save whole.
TEST_P(GravadorDocProducaoTest, NumeroForaDaSequencia)
{
    abreFase();
    ASSERT_TRUE(kvtest::feito(gravador(0).Gravar(false)));
    const QString antes = kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd");
    GravadorDocProducao b = gravador(0);
    b.DataMov = dia.addDays(-3);
    EXPECT_EQ(kvtest::recusa(b.Gravar(false).resultado()), QString("Documento não Gravado.") + QChar(13) + "Data de Emissão do documento é Inválida");
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd"), antes);

    // The engine failing under the date's check is said as such, not as a wrong date.
    exec("UPDATE TipoDocumento SET CtrDataDoc = 2");
    exec("ALTER TABLE Periodo RENAME TO XPeriodo");
    const platform::ResultadoDe<DocProducaoGravado> c = gravador(0).Gravar(false);
    exec("ALTER TABLE XPeriodo RENAME TO Periodo");
    EXPECT_EQ(c.resultado().tipo(), platform::Falha::Motor);
    EXPECT_TRUE(c.resultado().texto().startsWith(QString("Documento não Gravado.") + QChar(13) + "VALIDAR DATA: ")) << c.resultado().paraRegisto().toStdString();
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd"), antes);
}

TEST_P(GravadorDocProducaoTest, FalhaEmCadaInstrucao)
{
    abreFase();
    kvtest::CadaFalha f(cn());
    // The stock poster's information log may lose its row: it is not part of the document.
    f.tabelas = {"OrdemProducao", "OrdemFase", "OrdemFase_In", "OrdemFase_Out", "Produto", "ArmProd", "Movimento",
                 "Documento", "LinhaDocumento", "TipoDocumento", "NumeraDoc"};
    f.so = &cn();
    f.toleradas = "InfoBase";
    f.ignoradas = {"IdMov", "IdDocumento", "IdLinhaDoc", "InsertDate", "HoraCarga", "HoraDescarga", "SAFT_Assinatura", "IdDocQtMov",
                   "IdLinDocQtMov", "IdDocValMov", "IdLinDocValMov", "IdDocOrigem", "IdLinOrigem"};
    // A closing exit, then a closing entry (which also concludes the phase).
    for (short direccao : {0, 1}) {
        f.escrita = [&] {
            return gravador(direccao).Gravar(true).ok();
        };
        EXPECT_GT(f.corre(), 5) << direccao;
        if (HasFailure()) return;
    }
}

// The engine failing under the billed mark or the phase lock is its failure, never the
// program's refusal nor another station's lock, and leaves nothing; a stock trial whose type
// cannot be read says so instead of passing over the line.
TEST_P(GravadorDocProducaoTest, FalhaDoMotorNaoERecusa)
{
    abreFase();
    const QString antes = kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd");
    const struct {
        const char* instrucao;
        const char* texto;
    } casos[] = {{"SET Facturado = 1", "Documento não Gravado."}, {"SET StatusOUT = 1", "FALHA AO GRAVAR DOCUMENTO."}};
    for (const auto& k : casos) {
        db::FaultInjection::failMatching(k.instrucao, &cn());
        const platform::ResultadoDe<DocProducaoGravado> g = gravador(0).Gravar(true);
        db::FaultInjection::clear();
        EXPECT_EQ(g.resultado().tipo(), platform::Falha::Motor) << k.instrucao << " " << g.resultado().paraRegisto().toStdString();
        EXPECT_TRUE(g.resultado().texto().startsWith(k.texto)) << g.resultado().texto().toStdString();
        EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd"), antes) << k.instrucao;
    }
    EXPECT_EQ(numUltDoc(tSaidaQt), 0);

    GravadorDocProducao t = gravador(0);
    t.CodigoTipo = "NAOHA";
    EXPECT_FALSE(kvtest::feito(t.ControlaStockLinha(1)));
}

// A commit whose answer was lost is looked up before anything is told: run, the document
// stands, signed; never run, the save failed and left nothing. (A number so lost stays in the
// registers of issued numbers, which stop its series: it runs last.)
TEST_P(GravadorDocProducaoTest, CommitSemResposta)
{
    abreFase();
    for (bool correu : {true, false}) {
        const QString antes = kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd");
        db::FaultInjection::loseMatching("^COMMIT", correu, &cn());
        const platform::ResultadoDe<DocProducaoGravado> g = gravador(0).Gravar(false);
        const bool perdeu = db::FaultInjection::fired();
        db::FaultInjection::clear();
        ASSERT_TRUE(perdeu) << correu << " " << g.resultado().paraRegisto().toStdString();
        if (!correu) {
            EXPECT_EQ(g.resultado().tipo(), platform::Falha::Motor) << g.resultado().paraRegisto().toStdString();
            EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd"), antes);
            continue;
        }
        ASSERT_TRUE(kvtest::feito(g));
        EXPECT_EQ(g->NumDocumento, 1);
        EXPECT_EQ(stock(m), 95);
        assinaturaVerifica(g->IdDocumento);
    }
}

// Two stations close the same phase: the one that locks second writes nothing.
TEST_P(GravadorDocProducaoTest, DuasEstacoesMesmaFase)
{
    abreFase();
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString()));
    GravadorDocProducao a = gravador(0), b = gravador(0, &outra);
    ASSERT_TRUE(kvtest::feito(b.Validar()));
    ASSERT_TRUE(kvtest::feito(a.Gravar(true)));
    const platform::Resultado segundo = b.Gravar(true).resultado();
    EXPECT_EQ(segundo.tipo(), platform::Falha::Conflito);
    EXPECT_EQ(segundo.texto(), QString("Documento não Gravado.") + QChar(13) + "Falha ao colocar bloqueio na Fase.");
    EXPECT_EQ(numUltDoc(tSaidaQt), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Documento WHERE TipoDestDocumento = 4"), 1);
    EXPECT_EQ(stock(m), 95);
}

// The line stock trial: accepted or refused, and nothing of it stays.
TEST_P(GravadorDocProducaoTest, TentativaDeStockDaLinha)
{
    abreFase();
    exec(QString("UPDATE Produto SET StockNegativo = 0 WHERE IdProduto = %1").arg(m));
    GravadorDocProducao g = gravador(0);
    g.Linhas.push_back(linha(m, "M", 500));
    g.Linhas.push_back(LinhaDocProd{}); // a comment line is never tried
    const QString antes = kvtest::CadaFalha::retrato(cn(), "ArmProd") + kvtest::CadaFalha::retrato(cn(), "Movimento");
    EXPECT_TRUE(kvtest::valor(g.ControlaStockLinha(1)));
    const platform::ResultadoDe<bool> recusada = g.ControlaStockLinha(2);
    EXPECT_EQ(recusada.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_FALSE(recusada.resultado().texto().isEmpty());
    for (int linha : {3, 0, 4}) {
        const platform::ResultadoDe<bool> r = g.ControlaStockLinha(linha);
        ASSERT_TRUE(kvtest::feito(r)) << linha;
        EXPECT_FALSE(*r) << linha;
    }
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "ArmProd") + kvtest::CadaFalha::retrato(cn(), "Movimento"), antes);
    EXPECT_EQ(cn().TransactionLevel(), 0);
}

// And at the same moment, each station on its own connection: one document, one lock.
TEST_P(GravadorDocProducaoTest, DuasEstacoesAoMesmoTempo)
{
    abreFase();
    std::atomic<int> gravados{0};
    std::vector<std::thread> postos;
    for (int k = 0; k < 2; ++k)
        postos.emplace_back([&] {
            db::Connection c;
            if (!c.Open(connectionString())) return;
            if (gravador(0, &c).Gravar(true)) ++gravados;
        });
    for (std::thread& t : postos) t.join();
    EXPECT_EQ(gravados.load(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Documento WHERE TipoDestDocumento = 4"), 1);
    EXPECT_EQ(stock(m), 95);
    EXPECT_EQ(valor(QString("SELECT StatusOUT FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1);
}

// A line the screen valued with VAT that is not its rate's (1,00 on 10,00 at 23 %) adds up
// like a right one and is never signed: nothing stays, the number unused; valued right, the
// same document takes that number and signs.
TEST_P(GravadorDocProducaoTest, LinhaComIvaQueNaoEDaSuaTaxaNaoSeAssina)
{
    abreFase();
    for (const char* iva : {"1", "2.30"}) {
        SCOPED_TRACE(iva);
        GravadorDocProducao g = gravador(0);
        g.Linhas[0].TaxaIva = Currency(23);
        g.Linhas[0].TotIva = Currency::fromText(QString::fromLatin1(iva));
        const platform::ResultadoDe<DocProducaoGravado> gravado = g.Gravar(false);
        if (std::string(iva) == "1") {
            EXPECT_TRUE(kvtest::recusa(gravado.resultado()).contains("Os totais do documento não conferem: a linha 1: o IVA 1,00 não é 23% da base 10,00 (2,30)"))
                << gravado.resultado().paraRegisto().toStdString();
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Documento"), 0);
            EXPECT_EQ(numUltDoc(tSaidaQt), 0);
            EXPECT_EQ(stock(m), 100);
            continue;
        }
        ASSERT_TRUE(kvtest::feito(gravado));
        EXPECT_EQ(gravado->NumDocumento, 1);
        assinaturaVerifica(gravado->IdDocumento);
    }
}

// VAT on the document's totals: the header stores the VAT summary's figures, not the lines'
// (five lines of 0.02 at 23%: 0.10 of goods and 0.02 of VAT), and the signature covers them.
TEST_P(GravadorDocProducaoTest, IvaNoTotalGuardaOsTotaisDoResumo)
{
    abreFase();
    config::configBase().CalculoIvaFinal = true;
    config::configBase().VendasEuros = "#,##0.00";
    GravadorDocProducao g = gravador(0);
    g.Linhas.clear();
    for (int i = 0; i < 5; ++i) {
        LinhaDocProd l = linha(m, "M", 1, 23);
        l.Preco = l.Iliquido = l.Liquido = Currency::fromText("0.02");
        g.Linhas.push_back(l);
    }
    const platform::ResultadoDe<DocProducaoGravado> gravado = g.Gravar(false);
    config::configBase().CalculoIvaFinal = false;
    ASSERT_TRUE(kvtest::feito(gravado));
    const db::Recordset d = cn().Query("SELECT * FROM Documento WHERE IdDocumento = ?", {gravado->IdDocumento});
    EXPECT_EQ(d.Cur("TotDoc"), Currency::fromText("0.12"));
    EXPECT_EQ(d.Cur("TotIva"), Currency::fromText("0.02"));
    EXPECT_EQ(d.Cur("TotIli"), Currency::fromText("0.10"));
    EXPECT_EQ(d.Cur("TotDocEuros"), Currency::fromText("0.12"));
    EXPECT_EQ(d.Long("IsentoIva"), 0); // lines with VAT
    EXPECT_EQ(d.Cur("IncIva1") + d.Cur("IncIva2") + d.Cur("IncIva3") + d.Cur("IncIva4"), Currency::fromText("0.10"));
    EXPECT_EQ(d.Cur("ValIva1") + d.Cur("ValIva2") + d.Cur("ValIva3") + d.Cur("ValIva4"), Currency::fromText("0.02"));
    assinaturaVerifica(gravado->IdDocumento);
}

// A production type signed and numbered per order: documents of two orders, interleaved, by
// the screen's writer and by the generator alike, each take their order's next number and are
// signed in that order's chain.
TEST_P(GravadorDocProducaoTest, TipoNumeradoPorOrdemAssinaNaCadeiaDaOrdem)
{
    exec(QString("UPDATE TipoDocumento SET Extra3Doc = '001' WHERE IdTipoDoc = %1").arg(tSaidaQt));
    abreFase();
    const qint32 outra = insere("OrdemProducao", "IdOrdem", {{"CodOrdem", "OP2"}, {"DescOrdem", "Cadeira"}, {"EstadoOrdem", 0}});
    using Escritor = std::function<platform::ResultadoDe<qint32>(qint32, qint32)>;
    const Escritor escritores[] = {
        [&](qint32 o, qint32 f) -> platform::ResultadoDe<qint32> {
            GravadorDocProducao g = gravador(0);
            g.OrdemProdID = o;
            g.OrdemFaseID = f;
            g.OrdemFaseNumero = fases_[f].first;
            const platform::ResultadoDe<DocProducaoGravado> s = g.Gravar(true);
            if (!s) return s.resultado();
            return s->IdDocumento;
        },
        [&](qint32 o, qint32 f) -> platform::ResultadoDe<qint32> {
            db::Transaccao t(cn());
            Cls2004Numeracao tipo;
            tipo.setAdoNum(&cn());
            tipo.setCodigoUtilizador("TESTE");
            if (platform::Resultado r = tipo.CarregaDocumento(tSaidaQt, QString()); !r) return r;
            ClsAutoDocProd g;
            g.setAdoCn(&cn());
            g.DocData = dia;
            g.ArmazemID = a1;
            g.AdicionaLinha(linha(m, "M", 1));
            if (platform::Resultado r = g.GravaDocumentoLinhas(tipo, o, f); !r) return r;
            if (!t.Commit()) return cn().ultimaFalha();
            return g.DocID;
        },
    };
    // Each document of a phase of its own (the screen's writer locks the phase it wrote for).
    std::vector<std::pair<qint32, qint32>> escritos;
    int numeroFase = 1;
    for (const Escritor& escreve : escritores) {
        for (const qint32 o : {ordem, outra, ordem}) {
            const platform::ResultadoDe<qint32> id = escreve(o, novaFase(o, ++numeroFase));
            ASSERT_TRUE(kvtest::feito(id)) << escritos.size();
            escritos.emplace_back(o, *id);
        }
    }
    conferePorEntidade(escritos);
}

// A production document whose VAT summary, given by its caller, is not its lines' is refused
// at its signature and leaves nothing, its number unused; the next one signs in the chain. The
// lines at 0 % under a slot at 23 % add up like right ones.
TEST_P(GravadorDocProducaoTest, ResumoQueNaoBateComAsLinhasNaoSeAssina)
{
    abreFase();
    const QString antes = kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "LinhaDocumento")
                          + kvtest::CadaFalha::retrato(cn(), "ArmProd") + kvtest::CadaFalha::retrato(cn(), "TipoDocumento");
    const auto grava = [&](const char* taxa, const char* base, bool& ok, QString& msg) {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&cn());
        tipo.setCodigoUtilizador("TESTE");
        ASSERT_TRUE(kvtest::feito(tipo.CarregaDocumento(tSaidaQt, QString())));
        ClsAutoDocProd g;
        g.setAdoCn(&cn());
        g.DocData = dia;
        g.ArmazemID = a1;
        g.AdicionaLinha(linha(m, "M", 5)); // 10.00 of goods
        if (taxa) {
            g.GrupoIva[0][0] = Currency::fromText(QString::fromLatin1(taxa));
            g.GrupoIva[0][1] = Currency::fromText(QString::fromLatin1(base));
        }
        const platform::Resultado r = g.GravaDocumentoLinhas(tipo, ordem, fase);
        ok = r && t.Commit();
        msg = r.texto();
        if (ok) {
            EXPECT_EQ(g.DocNumero, 1);
            assinaturaVerifica(g.DocID);
        }
    };
    const struct {
        const char* taxa;
        const char* base;
        const char* recusa;
    } casos[] = {{"0", "5", "IVA a 0%: as linhas somam base 10,00, o resumo do IVA tem base 5,00"},
                 {"23", "10", "IVA a 0%: as linhas somam base 10,00, o resumo do IVA tem base 0,00"}}; // the free slots are at 0 %
    for (const auto& k : casos) {
        SCOPED_TRACE(k.recusa);
        bool ok = true;
        QString msg;
        grava(k.taxa, k.base, ok, msg);
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg.toStdString(), "Os totais do documento não conferem: " + std::string(k.recusa) + ". O documento não foi assinado.");
        EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "LinhaDocumento")
                      + kvtest::CadaFalha::retrato(cn(), "ArmProd") + kvtest::CadaFalha::retrato(cn(), "TipoDocumento"),
                  antes);
    }
    bool ok = false;
    QString msg;
    grava(nullptr, nullptr, ok, msg);
    EXPECT_TRUE(ok) << msg.toStdString();
}

// The header the screen hands over reaches the row: entity card, references, notes, places,
// dates and hours, payment and expedition; in another currency the base columns are converted
// and the document-currency columns keep what was typed, header and lines alike.
TEST_P(GravadorDocProducaoTest, CabecalhoDoEcraEMoedaDoDocumento)
{
    abreFase();
    const struct {
        const char* nome;
        short moeda;
    } casos[] = {{"base", 0}, {"outra", 3}};
    for (const auto& k : casos) {
        GravadorDocProducao g = gravador(0);
        g.Linhas[0].TaxaIva = Currency(23);
        g.Linhas[0].TotIva = Currency::fromText("2.30");
        g.Linhas[0].NumElem = 2;
        g.Linhas[0].DimX = 2.5;
        g.Linhas[0].Observacoes = "  nota da linha  ";
        g.Dados.setEntidadeNome("Mesa d'pinho");
        g.Dados.setMorada("Rua 1");
        g.Dados.setLocalidade("Braga");
        g.Dados.setCPostal("4700");
        g.Dados.setNCtr("123456789012");
        g.Dados.setRefInterna("RI");
        g.Dados.setRefExterna("RE");
        g.Dados.setObsDocumento("Notas");
        g.Dados.setCarga("Armazém");
        g.Dados.setDescarga("Oficina");
        g.Dados.setCargaData(QDateTime(dia.addDays(1), QTime()));
        g.Dados.setDescargaData(QDateTime(dia.addDays(2), QTime()));
        g.Dados.setCargaHora("'9:5'");
        g.Dados.setDescargaHora("14");
        g.Dados.setDtFimDoc(dia.addDays(30).toString("dd-MM-yyyy"));
        g.Dados.setPagamento("Pronto");
        g.Dados.setNDiasPag(30);
        g.Dados.setExpedicao(" Própria ");
        if (k.moeda == 3) {
            g.Moeda.MoedaBase = 2;
            g.Moeda.MoedaActual = 3;
            g.Moeda.TaxaConvActualEuro = 2;
            g.Moeda.IdMoedaActual = 7;
        }
        const platform::ResultadoDe<DocProducaoGravado> gravado = g.Gravar(false);
        ASSERT_TRUE(kvtest::feito(gravado)) << k.nome;
        EXPECT_EQ(gravado->RefExterna, "RE") << k.nome;
        const db::Recordset d = cn().Query("SELECT * FROM Documento WHERE IdDocumento = ?", {gravado->IdDocumento});
        const std::vector<std::pair<const char*, QString>> textos{
            {"NomeCliente", "Mesa d´pinho"}, {"MoradaCliente", "Rua 1"}, {"LocalidadeCliente", "Braga"}, {"CPostalCliente", "4700"},
            {"NContribuinteCliente", "12345678901"}, {"RefIntDocumento", "RI"}, {"RefExtDocumento", "RE"}, {"ObsDoc", "Notas"},
            {"LocalCarga", "Armazém"}, {"LocalDescarga", "Oficina"}, {"HoraCarga", "9:5"}, {"HoraDescarga", "14"},
            {"DescPagDocumento", "Pronto"}, {"MeioExpDocumento", "Própria"}};
        for (const auto& [col, esperado] : textos) EXPECT_EQ(d.Text(col).trimmed(), esperado) << k.nome << " " << col;
        EXPECT_EQ(d.Text("DataCarga").left(10), dia.addDays(1).toString("yyyy-MM-dd")) << k.nome;
        EXPECT_EQ(d.Text("DataDescarga").left(10), dia.addDays(2).toString("yyyy-MM-dd")) << k.nome;
        EXPECT_EQ(d.Text("DataVencDocumento").left(10), dia.addDays(30).toString("yyyy-MM-dd")) << k.nome;
        EXPECT_EQ(d.Long("NDiasPagDocumento"), 30) << k.nome;
        EXPECT_EQ(d.Long("IsentoIva"), 0) << k.nome; // a line carries VAT
        const Currency f = Currency(k.moeda == 3 ? 2 : 1);
        EXPECT_EQ(d.Cur("TotDoc"), Currency::fromText("12.30") * f) << k.nome;
        EXPECT_EQ(d.Cur("TotIva"), Currency::fromText("2.30") * f) << k.nome;
        EXPECT_EQ(d.Cur("TotDocMd"), k.moeda == 3 ? Currency::fromText("12.30") : Currency()) << k.nome;
        EXPECT_EQ(d.Cur("TotIliMd"), k.moeda == 3 ? Currency(10) : Currency()) << k.nome;
        EXPECT_EQ(d.Cur("IncIva1Md") + d.Cur("IncIva2Md"), k.moeda == 3 ? Currency(10) : Currency()) << k.nome;
        EXPECT_EQ(d.Long("MoedaDocumento"), k.moeda == 3 ? 2 : 1) << k.nome;
        EXPECT_EQ(d.Long("IdMoedaDocumento"), k.moeda == 3 ? 7 : 0) << k.nome;
        const db::Recordset l = cn().Query("SELECT * FROM LinhaDocumento WHERE IdDocumento = ?", {gravado->IdDocumento});
        EXPECT_EQ(l.Dbl("NumElemLinhaDoc"), 2) << k.nome;
        EXPECT_EQ(l.Dbl("DimXLinhaDoc"), 2.5) << k.nome;
        EXPECT_EQ(l.Text("ObsLinhaDoc"), "nota da linha") << k.nome;
        EXPECT_EQ(l.Cur("LiquidoLinhaDoc"), Currency(10) * f) << k.nome;
        EXPECT_EQ(l.Cur("LiquidoLinhaDocMd"), k.moeda == 3 ? Currency(10) : Currency()) << k.nome;
        EXPECT_EQ(l.Cur("PvpLinhaDocMd"), k.moeda == 3 ? Currency(2) : Currency()) << k.nome;
        assinaturaVerifica(gravado->IdDocumento);
    }
}

KV_ON_BOTH_ENGINES(GravadorDocProducaoTest);

} // namespace
