// The sale point's table and button-list settings files: the table plan (CFGPAG), the
// button lists (CFGTX, CFGME) and the two filters (CFGLTX, CFGLME).
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "pos/buttonlists/ClsListaMesa.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "pos/buttonlists/FicheiroBotoes.h"
#include "pos/tables/ClsDesenhoMesa.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ficheiros_mesas_teste {

// An unreadable file gives an empty array, the same as an empty file, so the tests assert that the
// write succeeded before comparing contents.
QByteArray bytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes without text translation, so line ends and single-byte letters reach the disk
// exactly as given. A failed ASSERT leaves only this helper, and the calling test goes on.
void escreve(const QString& caminho, const QByteArray& b)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// Each test gets its own temporary folder, removed with the fixture, so fixed file names such as
// CFGPAG.TXT cannot meet between tests.
class Ficheiros : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString p(const QString& nome) const { return dir.filePath(nome); }
};

// ---- the table plan ------------------------------------------------------------------------

TEST_F(Ficheiros, PlanWrittenAndReadBackGivesTheSameBytes)
{
    ClsDesenhoMesa a;
    a.Ficheiro = p(QStringLiteral("CFGPAG.TXT"));
    a.RefWidth = 6735;
    a.RefHeight = 4695;
    a.AddPagina(QStringLiteral("Sala ção"));
    a.setPaginaImagem(1, QStringLiteral("sala.jpg"));
    a.AddPagina(QString()); // comes back "SEM NOME DEFENIDO"
    // Positions are written as whole numbers cut towards zero: 90.7 becomes 0000000090 and is read
    // back as 90.
    a.AddMesa(1, QStringLiteral("M01"), 90.7f, 120, 2265, 735, true);
    a.AddMesa(2, QStringLiteral("E01"), -45, 10, 600, 600, true); // dragged past the left edge
    a.AddMesa(1, QStringLiteral("X"), 1, 1, 1, 1, false);       // marked deleted: not written
    a.AddMesa(2, QStringLiteral("  M02 "), 3000, 4000, 700, 700, true);
    ASSERT_TRUE(a.EscreverDados());
    const QByteArray primeiro = bytes(a.Ficheiro);
    // The text is stored with one byte per letter, so "ção" holds the bytes E7 and E3 and not
    // UTF-8 pairs. Lines end in CR LF.
    EXPECT_TRUE(primeiro.contains("\r\nLARG=0000006735\r\nALT=0000004695\r\nPAG=Sala \xE7\xE3o\r\nIMG=sala.jpg\r\n"
                                  "MESA=0000000090|0000000120|0000002265|0000000735|M01\r\n"));
    // A negative position keeps the field ten characters wide: the minus sign takes the first
    // place and nine digits follow.
    EXPECT_TRUE(primeiro.contains("MESA=-000000045|0000000010|0000000600|0000000600|E01\r\n"));
    EXPECT_FALSE(primeiro.contains("|X\r\n"));

    ClsDesenhoMesa b;
    b.Ficheiro = a.Ficheiro;
    const platform::Resultado lidoB = b.Lerdados(0, 0);
    ASSERT_TRUE(lidoB) << lidoB.paraRegisto().toStdString();
    EXPECT_EQ(b.Paginas(), 2);
    // Four tables were added but the one marked deleted was not written, so three come back,
    // numbered from 1 in file order.
    EXPECT_EQ(b.Mesas(), 3);
    EXPECT_EQ(b.PaginaDesignacao(2), "SEM NOME DEFENIDO");
    EXPECT_EQ(b.MesaEsquerda(1), 90.f);
    EXPECT_EQ(b.MesaEsquerda(2), -45.f);
    EXPECT_EQ(b.MesaCodigo(3), "M02");
    EXPECT_EQ(b.MesaPagina(3), 2);
    ASSERT_TRUE(b.EscreverDados());
    ClsDesenhoMesa c;
    c.Ficheiro = a.Ficheiro;
    ASSERT_TRUE(c.Lerdados(0, 0));
    // Read, write, read: the same plan and, past the dated header, the same bytes.
    const QByteArray segundo = bytes(a.Ficheiro);
    ASSERT_TRUE(c.EscreverDados());
    // The header before LARG= carries a date and may differ between two writes, so only what
    // follows it is compared.
    auto corpo = [](const QByteArray& x) { return x.mid(x.indexOf("LARG=")); };
    EXPECT_EQ(corpo(bytes(a.Ficheiro)), corpo(segundo));
    // Texto must give the same contents as the file, so the plan can be compared or passed on
    // without reading the disk again.
    EXPECT_EQ(c.Texto().mid(c.Texto().indexOf("LARG=")), corpo(segundo));
}

TEST_F(Ficheiros, PlanReadingRules)
{
    const QString f = p(QStringLiteral("plano.txt"));
    // Table and image lines before the first page are dropped, since they have no page to belong
    // to. The keyword may be in small letters, but a blank before it or before the equals sign
    // makes the line unknown, so only SALA becomes a page. The table line that lacks its last
    // digit and bar is skipped, while an empty code is kept. Bare LF line ends are accepted too.
    escreve(f, "MESA=0000000001|0000000001|0000000001|0000000001|ANTES\r\nIMG=antes.jpg\r\n"
               "pag=SALA\r\n PAG=ESPACO\r\nPAG =ESPACO2\r\n"
               "MESA=0000000090|0000000120|0000002265|0000000735|12\r\n"
               "MESA=0000000090|0000000120|0000002265|0000000735|\r\n"
               "MESA=0000000090|0000000120|0000002265|000000073\r\n"
               "MESA=0000000001|0000000002|0000000003|0000000004|12\r\n"
               "LARG=13470\nALT=9390\n");
    ClsDesenhoMesa d;
    d.Ficheiro = f;
    // The sizes wanted are half of those in the file, 6735 of 13470 and 4695 of 9390, so left 90
    // becomes 45 and height 735 becomes 367.5. LARG and ALT come after the tables here, so scaling
    // cannot depend on the order of the lines.
    ASSERT_TRUE(d.Lerdados(6735, 4695));
    EXPECT_EQ(d.Paginas(), 1);
    EXPECT_EQ(d.PaginaImagem(1), "");
    ASSERT_EQ(d.Mesas(), 3); // the 43-character value is skipped; the same code twice loads twice
    EXPECT_EQ(d.MesaCodigo(1), "12");
    EXPECT_EQ(d.MesaEsquerda(1), 45.f); // halved
    EXPECT_EQ(d.MesaAltura(1), 367.5f);
    EXPECT_EQ(d.MesaCodigo(2), "");
    // Numbers outside the range, 0 or one past the last, give empty text or zero, so callers need
    // not check the count first.
    EXPECT_EQ(d.MesaCodigo(0), "");
    EXPECT_EQ(d.MesaEsquerda(4), 0.f);
    EXPECT_EQ(d.PaginaDesignacao(0), "");

    // No LARG/ALT: the reference size stays as it was and nothing scales.
    escreve(f, "PAG=A\r\nMESA=0000000090|0000000120|0000002265|0000000735|1\r\n");
    ClsDesenhoMesa e;
    e.Ficheiro = f;
    // Without a reference size in the file there is nothing to scale against, so the width stays
    // 2265 even though 100 by 100 was asked for.
    ASSERT_TRUE(e.Lerdados(100, 100));
    EXPECT_EQ(e.RefWidth, 0.f);
    EXPECT_EQ(e.MesaLargura(1), 2265.f);
}

TEST_F(Ficheiros, PlanPagesInsertAndDeleteMoveTheirTables)
{
    ClsDesenhoMesa d;
    for (const char* n : {"A", "B", "C"}) d.AddPagina(QString::fromLatin1(n));
    d.AddMesa(1, QStringLiteral("a"), 0, 0, 1, 1, true);
    d.AddMesa(2, QStringLiteral("b"), 0, 0, 1, 1, true);
    d.AddMesa(3, QStringLiteral("c"), 0, 0, 1, 1, true);
    // Page numbers outside 1 to 3 are ignored and leave the plan whole.
    d.DelPagina(0);
    d.DelPagina(4);
    EXPECT_EQ(d.Paginas(), 3);
    // Deleting page 2 takes its table b with it and moves page C down to 2. Table c must follow
    // from page 3 to page 2, or it would point at a page that is gone.
    d.DelPagina(2);
    EXPECT_EQ(d.Paginas(), 2);
    ASSERT_EQ(d.Mesas(), 2);
    EXPECT_EQ(d.MesaCodigo(2), "c");
    EXPECT_EQ(d.MesaPagina(2), 2);
    EXPECT_EQ(d.PaginaDesignacao(2), "C");
    // The new page goes in before page 1, so the tables on pages 1 and 2 move to 2 and 3; the call
    // returns 0 when it succeeds.
    EXPECT_EQ(d.InsPagina(1, QStringLiteral("N")), 0);
    EXPECT_EQ(d.PaginaDesignacao(1), "N");
    EXPECT_EQ(d.MesaPagina(1), 2);
    EXPECT_EQ(d.MesaPagina(2), 3);
}

TEST_F(Ficheiros, MissingPlanIsCreatedEmptyAndSaysThereAreNoPages)
{
    ClsDesenhoMesa d;
    d.Ficheiro = p(QStringLiteral("CFGPAG01.TXT"));
    const platform::Resultado lido = d.Lerdados(0, 0);
    // The read itself works and leaves a new file behind, but a plan without pages is of no use,
    // so the answer is a refusal and not an engine failure.
    EXPECT_EQ(lido.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(lido.texto(), "Não existem páginas de Mesas Configuradas.");
    EXPECT_TRUE(QFile::exists(d.Ficheiro));
}

// ---- the button lists ----------------------------------------------------------------------

TEST_F(Ficheiros, ButtonListLinesKeepTheirColumns)
{
    // The group has 25 characters and its column 20, so it is cut on writing and comes back as
    // "Grupo com vinte e ci".
    FicheiroBotoes::Linha l{QStringLiteral("Grupo com vinte e cinco c"), QStringLiteral("REF1"), QStringLiteral("Café"), 6, 10, 10,
                            QStringLiteral("Sub")};
    const QString t = FicheiroBotoes::Escrever(l);
    // The line is always padded to full width: the subgroup starts at position 67 and its 20
    // characters bring the total to 87.
    EXPECT_EQ(t.size(), 87);
    EXPECT_EQ(t.mid(60, 7), "6 10 10");
    EXPECT_EQ(t.mid(67, 3), "Sub");
    l.local1 = 5;
    // A one-digit number stays at the left of its two-character column, so 5 is followed by its
    // padding and by the separating blank. Moving it would shift what readers of the fixed columns
    // find.
    EXPECT_EQ(FicheiroBotoes::Escrever(l).mid(62, 5), "5  10");
    const FicheiroBotoes::Linha r = FicheiroBotoes::Ler(t);
    EXPECT_EQ(r.grupo, "Grupo com vinte e ci");
    EXPECT_EQ(r.local1, 10);
    EXPECT_EQ(r.local2, 10);
    EXPECT_EQ(r.subGrupo, "Sub");
    // A line that ends early is still valid: what is missing reads as empty text or zero.
    EXPECT_EQ(FicheiroBotoes::Ler(QStringLiteral("Bebidas")), (FicheiroBotoes::Linha{QStringLiteral("Bebidas"), {}, {}, 0, 0, 0, {}}));
    EXPECT_EQ(FicheiroBotoes::ModoDaCelula(QStringLiteral("Especial")), 0);
    EXPECT_EQ(FicheiroBotoes::ModoDaCelula(QStringLiteral("6")), 6);
    EXPECT_EQ(FicheiroBotoes::ModoDaCelula(QString()), 0);
}

TEST_F(Ficheiros, ButtonListFilesRoundTripByteForByte)
{
    // The demo's own files and a file of every field, written by the layout.
    const QString f = p(QStringLiteral("CFGTX07.Txt"));
    // The entirely empty line in the middle must survive, because the lists are compared position
    // by position.
    std::vector<FicheiroBotoes::Linha> linhas = {
        {QStringLiteral("Cafetaria"), QStringLiteral("CAF001"), QStringLiteral("Café"), 0, 1, 0, {}},
        {QStringLiteral("Cafetaria"), QStringLiteral("MEN001"), {}, 8, 10, 2, QStringLiteral("Menus")},
        {},
        {QStringLiteral("Sala"), QStringLiteral("M01"), QStringLiteral("1"), 2, 0, 0, {}},
    };
    ASSERT_TRUE(FicheiroBotoes::GravarFicheiro(f, linhas));
    const QByteArray um = bytes(f);
    EXPECT_TRUE(um.endsWith("\r\n"));
    EXPECT_TRUE(um.contains("Caf\xE9"));
    const auto lidas = FicheiroBotoes::LerFicheiro(f);
    ASSERT_TRUE(lidas);
    EXPECT_EQ(*lidas, linhas);
    ASSERT_TRUE(FicheiroBotoes::GravarFicheiro(f, *lidas));
    EXPECT_EQ(bytes(f), um);

    // A comment line is skipped and gone after a save.
    escreve(f, "#Cafetaria\r\n" + um);
    EXPECT_EQ(FicheiroBotoes::LerFicheiro(f)->size(), linhas.size());
}

// ---- the two filters -----------------------------------------------------------------------

TEST_F(Ficheiros, TableFilterRoundTripAndDefaults)
{
    ClsListaMesa m;
    m.Pasta = dir.path();
    m.Ficheiro = QStringLiteral("CFGLME");
    const platform::Resultado semFicheiro = m.GetDados(); // no file: the new-object values stay
    EXPECT_EQ(semFicheiro.tipo(), platform::Falha::Motor);
    EXPECT_EQ(semFicheiro.texto(), "Falha ao Ler o Ficheiro de Filtro:");
    EXPECT_FALSE(semFicheiro.textoMotor().isEmpty());
    // The failed read must leave the object usable, so the columns chosen by a new object are
    // still the ones given.
    EXPECT_EQ(m.GetFieldGrupo(), "ObsMesa");
    EXPECT_EQ(m.GetFieldBotao(), "CodMesa");
    EXPECT_EQ(m.GetFieldBotaoOrdem(), "COALESCE(DescMesa,'')  ASC ");
    m.Grupo = 0;
    m.GrupoOrdem = 1;
    m.GrupoOrdemTp = 1;
    // The order column and its direction are chosen by number: here 1 picks CodLocalizacao and
    // type 1 turns the order to DESC.
    EXPECT_EQ(m.GetFieldGrupoOrdem(), "COALESCE(CodLocalizacao,'') DESC ");
    m.GrpFiltra = true;
    // Only the first equals sign separates key from value, and the blanks around a value are kept;
    // both must survive the round trip.
    m.GrpInf = QStringLiteral(" a=b ");
    m.LocalSup = QStringLiteral("Zé");
    ASSERT_TRUE(m.PutDados());
    const QByteArray um = bytes(m.Caminho());
    EXPECT_TRUE(um.startsWith("GRUPO=0\r\nGRUPO_O=1\r\nGRUPO_T=1\r\nBOTAO=0\r\nBOTAO_O=1\r\nBOTAO_T=0\r\nGRP=1\r\nGRPINF= a=b \r\n"));
    ClsListaMesa n;
    n.Pasta = dir.path();
    n.Ficheiro = QStringLiteral("cfglme"); // names match without regard to case
    const platform::Resultado lidoN = n.GetDados();
    ASSERT_TRUE(lidoN) << lidoN.paraRegisto().toStdString();
    EXPECT_EQ(n.GrpInf, " a=b ");
    EXPECT_TRUE(n.GrpFiltra);
    ASSERT_TRUE(n.PutDados());
    EXPECT_EQ(bytes(m.Caminho()), um);

    // Only 1 switches a filter on, so GRP=2 leaves it off. Keys match in small letters too, but a
    // blank before the equals sign makes the key unknown, and a line starting with # is skipped.
    escreve(m.Caminho(), "GRP=2\r\nlocal=1\r\nLOCALINF =X\r\n#MESAINF=A\r\n");
    ClsListaMesa o;
    o.Pasta = dir.path();
    o.Ficheiro = QStringLiteral("CFGLME");
    ASSERT_TRUE(o.GetDados());
    EXPECT_FALSE(o.GrpFiltra);
    EXPECT_TRUE(o.LocalFiltra);
    EXPECT_EQ(o.LocalInf, "");
    EXPECT_EQ(o.MesaInf, "");
}

TEST_F(Ficheiros, ProductFilterRoundTripStatementsAndSqlLines)
{
    ClsListaProd a;
    a.Pasta = dir.path();
    a.Ficheiro = QStringLiteral("CFGLTX01");
    // The filter covers several lines and each gets its own SQL= line. The empty line in the
    // middle is kept, while trailing blanks and the final line end are dropped, as the value read
    // back shows.
    a.FiltroSQL = QStringLiteral("PVP1Produto > 0\r\n\r\nAND ActivoProduto = 1  \r\n");
    a.Atalhos = 4;
    a.SubGrupo = 2;
    a.FamiliaFiltra = true;
    a.FamiliaInf = QStringLiteral("O'Neil");
    ASSERT_TRUE(a.PutDados());
    const QByteArray um = bytes(a.Caminho());
    EXPECT_TRUE(um.endsWith("SQL=PVP1Produto > 0\r\nSQL=\r\nSQL=AND ActivoProduto = 1\r\n"));
    ClsListaProd b;
    b.Pasta = dir.path();
    b.Ficheiro = a.Ficheiro;
    const platform::Resultado lidoB = b.GetDados();
    ASSERT_TRUE(lidoB) << lidoB.paraRegisto().toStdString();
    EXPECT_EQ(b.FiltroSQL, "PVP1Produto > 0\r\n\r\nAND ActivoProduto = 1");
    EXPECT_EQ(b.Atalhos, 4);
    ASSERT_TRUE(b.PutDados());
    EXPECT_EQ(bytes(a.Caminho()), um);

    const QString sql = b.ObterSQLProdutos().valor();
    // The limit is placed inside quotes in the statement, so its apostrophe is changed to an acute
    // accent; left as it was, it would end the text early.
    EXPECT_TRUE(sql.contains(" AND COALESCE(CodFamilia,'') >= 'O´Neil'"));
    // The brackets keep the user's filter together: without them an OR inside it would undo the
    // conditions that come before.
    EXPECT_TRUE(sql.contains(" AND ( PVP1Produto > 0\r\n\r\nAND ActivoProduto = 1)"));
    EXPECT_TRUE(sql.endsWith(" ORDER BY COALESCE(DescFamilia,'') ASC , COALESCE(Obs1Produto,'') ASC , COALESCE(RefProduto,'')  ASC , RefProduto"));
    EXPECT_TRUE(b.ObterSQLAtalhos().contains("ORDER BY COALESCE(Obs4Produto,'') "));
    b.Atalhos = 0;
    // With no shortcut column chosen there is no statement at all, and callers get empty text.
    EXPECT_EQ(b.ObterSQLAtalhos(), "");
    // An unknown subgroup is simply left out of the order, whereas the unknown group below makes
    // the whole statement refused.
    b.SubGrupo = 5;
    EXPECT_FALSE(b.ObterSQLProdutos().valor().contains("Obs1Produto,'') ASC , COALESCE(RefProduto"));
    b.Grupo = 9; // no such column: refused, not a statement without its group
    const platform::ResultadoDe<QString> semGrupo = b.ObterSQLProdutos();
    EXPECT_EQ(semGrupo.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semGrupo.resultado().texto(), "ERRO - GERAR SQL PRODUTOS:Coluna de grupo inválida.");
}

// ---- damaged files: a clear message, and the last good settings stay ------------------------

TEST_F(Ficheiros, DamagedFilesAreRefusedAndTheLastGoodOneStays)
{
    // The length of 22 is given for the binary contents because they hold a zero byte, at which a
    // plain literal would end: 10 and 9 bytes for the two lines and 3 after them.
    struct Caso {
        const char* nome;
        QByteArray conteudo; // empty: a folder stands in the file's place
    } const casos[] = {
        {"binary contents", QByteArray("PAG=SALA\r\nGRUPO=0\r\n\0\x01\x02", 22)},
        {"a folder in the file's place", {}},
        {"number out of range", "PAG=SALA\r\nLARG=1e40\r\nGRUPO=70000\r\nSQL=x\r\n"},
        {"too large", QByteArray(int(platform::limits::settings) + 10, 'A')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case needs its own folder, as the same file names are used again and a folder left
        // by one case would block the file of another.
        QTemporaryDir d;
        // Puts the damaged contents, or a folder, under the given name and returns the full path.
        // A folder exists but cannot be read as a file, which differs from a missing file.
        auto poe = [&](const QString& nome) {
            const QString f = QDir(d.path()).filePath(nome);
            if (c.conteudo.isEmpty()) QDir(d.path()).mkdir(nome);
            else escreve(f, c.conteudo);
            return f;
        };
        ClsDesenhoMesa plano;
        // Stands for the last good plan: the failed read must not clear it first, so the page is
        // looked for again afterwards.
        plano.AddPagina(QStringLiteral("BOA"));
        plano.Ficheiro = poe(QStringLiteral("CFGPAG.TXT"));
        const platform::Resultado lidoPlano = plano.Lerdados(0, 0);
        EXPECT_EQ(lidoPlano.tipo(), platform::Falha::Motor);
        EXPECT_EQ(lidoPlano.texto(), "Falha ao ler ficheiro " + plano.Ficheiro);
        EXPECT_FALSE(lidoPlano.textoMotor().isEmpty());
        EXPECT_EQ(plano.PaginaDesignacao(1), "BOA");
        EXPECT_EQ(plano.Paginas(), 1);

        ClsListaMesa m;
        m.Pasta = d.path();
        m.Ficheiro = QStringLiteral("CFGLME");
        // Set before the read so that the check below can tell whether damaged contents were
        // partly taken in.
        m.Grupo = 0;
        poe(QStringLiteral("CFGLME.txt"));
        const platform::Resultado lidoM = m.GetDados();
        EXPECT_EQ(lidoM.tipo(), platform::Falha::Motor);
        EXPECT_EQ(lidoM.texto(), "Falha ao Ler o Ficheiro de Filtro:");
        EXPECT_FALSE(lidoM.textoMotor().isEmpty());
        EXPECT_EQ(m.Grupo, 0);

        ClsListaProd lp;
        lp.Pasta = d.path();
        lp.Ficheiro = QStringLiteral("CFGLTX");
        poe(QStringLiteral("CFGLTX.txt"));
        const platform::Resultado lidoLp = lp.GetDados();
        EXPECT_EQ(lidoLp.tipo(), platform::Falha::Motor);
        EXPECT_EQ(lidoLp.texto(), "Falha ao Ler o Ficheiro de Filtro:");
        EXPECT_EQ(lp.FiltroSQL, "");
        EXPECT_EQ(lp.Grupo, 1);

        // Leaves out the case with numbers out of range: it is ordinary text, and a list of fixed
        // columns has no keys or values in which that could be an error.
        if (c.conteudo.contains('\0') || c.conteudo.isEmpty() || c.conteudo.size() > 1000) {
            const auto lido = FicheiroBotoes::LerFicheiro(poe(QStringLiteral("CFGTX.Txt")));
            EXPECT_FALSE(lido);
            EXPECT_FALSE(lido.resultado().texto().isEmpty());
            // Binary contents are a refusal for the button lists, while the plan and the filters
            // above report the same bytes as an engine failure.
            if (c.conteudo.contains('\0')) {
                EXPECT_EQ(lido.resultado().tipo(), platform::Falha::Recusada);
            }
        }
    }
}

} // namespace ficheiros_mesas_teste
