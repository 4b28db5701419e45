// The button list editor's rows: line commands, list files, the print-setting memory, and
// the fills from the database through the two list filters (both engines).
#include "db/Recordset.h"
#include "pos/buttonlists/ClsListaMesa.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "pos/buttonlists/FicheiroBotoes.h"
#include "pos/buttonlists/ListaBotoes.h"
#include "support/DbTest.h"

#include <QFile>
#include <QTemporaryDir>

namespace lista_botoes_teste {

QStringList coluna(const ListaBotoes& l, int c)
{
    QStringList r;
    for (int i = 1; i <= l.NumLinhas(); ++i) r << l.celula(i, c);
    return r;
}

ListaBotoes cinco()
{
    ListaBotoes l;
    l.CriarNovoRegisto();
    l.setCelula(1, ListaBotoes::Familia, "A");
    for (int i = 2; i <= 5; ++i) {
        l.NovaLinha(l.NumLinhas());
        l.setCelula(i, ListaBotoes::Familia, QStringLiteral("G%1").arg(i));
        l.setCelula(i, ListaBotoes::Codigo, QStringLiteral("C%1").arg(i));
        l.setCelula(i, ListaBotoes::Impress, QString::number(i));
    }
    return l;
}

TEST(ListaBotoes, LineCommandsKeepWholeRowsAndRenumber)
{
    ListaBotoes l = cinco();
    EXPECT_EQ(coluna(l, ListaBotoes::LinhaN), QStringList({"1", "2", "3", "4", "5"}));
    ASSERT_TRUE(l.NovaLinha(2)); // a new line at 2 with that line's group
    EXPECT_EQ(coluna(l, ListaBotoes::Familia), QStringList({"A", "G2", "G2", "G3", "G4", "G5"}));
    EXPECT_EQ(coluna(l, ListaBotoes::Codigo), QStringList({"", "", "C2", "C3", "C4", "C5"}));
    EXPECT_EQ(coluna(l, ListaBotoes::LinhaN), QStringList({"1", "2", "3", "4", "5", "6"}));
    ASSERT_TRUE(l.ApagarLinha(2));
    ASSERT_TRUE(l.ApagarLinha(3));
    EXPECT_EQ(coluna(l, ListaBotoes::Codigo), QStringList({"", "C2", "C4", "C5"}));
    EXPECT_EQ(coluna(l, ListaBotoes::Impress), QStringList({"", "2", "4", "5"}));
    ASSERT_TRUE(l.MoverLinha(2, true));
    EXPECT_EQ(coluna(l, ListaBotoes::Codigo), QStringList({"", "C4", "C2", "C5"}));
    EXPECT_FALSE(l.MoverLinha(1, false));
    EXPECT_FALSE(l.MoverLinha(4, true));
    EXPECT_FALSE(l.ApagarLinha(0));
    ASSERT_TRUE(l.NovaLinha(4)); // on the last line: after it
    EXPECT_EQ(l.celula(5, ListaBotoes::Familia), "G5");
    ListaBotoes vazia;
    ASSERT_TRUE(vazia.NovaLinha(0));
    EXPECT_EQ(vazia.celula(1, ListaBotoes::Familia), "");
    EXPECT_EQ(vazia.celula(1, ListaBotoes::LinhaN), "1");
}

TEST(ListaBotoes, FilesMissingCommentedAndSavedBack)
{
    QTemporaryDir d;
    const QString f = d.filePath("CFGTX.Txt");
    ListaBotoes l;
    EXPECT_FALSE(l.LerFicheiro(f)); // missing: one empty line numbered 1
    ASSERT_EQ(l.NumLinhas(), 1);
    EXPECT_EQ(l.celula(1, ListaBotoes::LinhaN), "1");
    ASSERT_TRUE(l.GravarLista(f));
    QFile x(f);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), QString(60, u' ').toLatin1() + "0 0  0 " + QString(20, u' ').toLatin1() + "\r\n");
    x.close();

    ASSERT_TRUE(FicheiroBotoes::GravarFicheiro(f, {{"Bebidas", "BEB1", "Agua", 2, 3, 10, "Frias"}}));
    QFile::resize(f, 0);
    {
        QFile w(f);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(FicheiroBotoes::Bytes({{"Bebidas", "BEB1", "Agua", 2, 3, 10, "Frias"}}) + "#Comentario\r\n"
                + FicheiroBotoes::Bytes({{"Bebidas", "BEB2", "", 0, 0, 0, ""}}));
    }
    ListaBotoes m;
    ASSERT_TRUE(m.LerFicheiro(f));
    ASSERT_EQ(m.NumLinhas(), 2);
    EXPECT_EQ(m.celula(1, ListaBotoes::Grupo), "Frias");
    EXPECT_EQ(m.celula(1, ListaBotoes::Impress2), "10");
    EXPECT_EQ(m.celula(2, ListaBotoes::LinhaN), "2");
    EXPECT_EQ(m.ProcurarMemImpress(" beb1 "), 1);
    m.setCelula(2, ListaBotoes::Preco, "Especial"); // not a digit: written as 0
    ASSERT_TRUE(m.GravarLista(f));
    ListaBotoes n;
    ASSERT_TRUE(n.LerFicheiro(f));
    EXPECT_EQ(n.NumLinhas(), 2);
    EXPECT_EQ(n.celula(2, ListaBotoes::Preco), "0");
    // A print place that is not a whole number: nothing is written.
    const QByteArray antes = [&] { QFile y(f); y.open(QIODevice::ReadOnly); return y.readAll(); }();
    n.setCelula(1, ListaBotoes::Impress, "x");
    const platform::Resultado recusada = n.GravarLista(f);
    EXPECT_EQ(recusada.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(recusada.texto(), "Linha 1: local de impressão inválido (x).");
    QFile y(f);
    ASSERT_TRUE(y.open(QIODevice::ReadOnly));
    EXPECT_EQ(y.readAll(), antes);
}

class ListaBotoesDb : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
    }
    qint32 insere(const QString& t, const QString& k, const std::vector<std::pair<QString, QVariant>>& v)
    {
        return qint32(cn().InsertIdentity(t, k, v));
    }
};

TEST_P(ListaBotoesDb, ProductFillShortcutsFirstWithRememberedSettings)
{
    const qint32 beb = insere("Familia", "IdFamilia", {{"CodFamilia", "BEB"}, {"DescFamilia", "Bebidas"}});
    const qint32 caf = insere("Familia", "IdFamilia", {{"CodFamilia", "CAF"}, {"DescFamilia", "Cafetaria"}});
    insere("Produto", "IdProduto", {{"RefProduto", "B1"}, {"DescProduto", "Água"}, {"IdFamilia", beb}, {"Obs4Produto", "Rápidos/Frios/Água"}});
    insere("Produto", "IdProduto", {{"RefProduto", "C1"}, {"DescProduto", "Café"}, {"IdFamilia", caf}});
    insere("Produto", "IdProduto", {{"RefProduto", "X1"}, {"DescProduto", "Sem família"}});
    insere("Produto", "IdProduto", {{"RefProduto", "ZZZZZZZ"}, {"DescProduto", "Depois do limite"}, {"IdFamilia", caf}});
    ListaBotoes l;
    l.AcrescentarMemImpress(" c1 ", 3, 4, 6);
    ClsListaProd f;
    f.Atalhos = 4;
    l.PreencherProdutos(cn(), f);
    ASSERT_EQ(l.NumLinhas(), 3);
    EXPECT_EQ(coluna(l, ListaBotoes::Codigo), QStringList({"B1", "B1", "C1"}));
    EXPECT_EQ(l.celula(1, ListaBotoes::Familia), "Rápidos");
    EXPECT_EQ(l.celula(1, ListaBotoes::Grupo), "Frios/Água");
    EXPECT_EQ(l.celula(2, ListaBotoes::Familia), "Bebidas");
    EXPECT_EQ(l.celula(3, ListaBotoes::Descricao), "Café");
    EXPECT_EQ(l.celula(3, ListaBotoes::Impress), "3");
    EXPECT_EQ(l.celula(3, ListaBotoes::Preco), "6");
    EXPECT_EQ(l.celula(2, ListaBotoes::Preco), "0");
    EXPECT_EQ(coluna(l, ListaBotoes::LinhaN), QStringList({"1", "2", "3"}));
    // F2 on a code: family and description, price mode 0; an unknown code empties them.
    l.setCelula(3, ListaBotoes::Codigo, "B1");
    l.ProcurarProduto(cn(), 3);
    EXPECT_EQ(l.celula(3, ListaBotoes::Familia), "Bebidas");
    EXPECT_EQ(l.celula(3, ListaBotoes::Preco), "0");
    l.setCelula(3, ListaBotoes::Codigo, "NADA");
    l.ProcurarProduto(cn(), 3);
    EXPECT_EQ(l.celula(3, ListaBotoes::Descricao), "");
}

TEST_P(ListaBotoesDb, TableFillPriceLevelsAndGroups)
{
    const qint32 sala = insere("Localizacao", "IdLocalizacao", {{"CodLocalizacao", "S"}, {"DescLocalizacao", "Sala"}, {"TPvpLocalizacao", 2}});
    insere("Mesa", "IdMesa", {{"CodMesa", "M1"}, {"DescMesa", "Mesa 1"}, {"AbrevMesa", "1"}, {"ObsMesa", "Sala"}, {"TPvpMesa", 3}, {"IdLocalizacao", sala}});
    insere("Mesa", "IdMesa", {{"CodMesa", "M2"}, {"DescMesa", "Mesa 2"}, {"ObsMesa", "Sala"}, {"IdLocalizacao", sala}});
    insere("Mesa", "IdMesa", {{"CodMesa", "E1"}, {"DescMesa", "Esplanada 1"}, {"ObsMesa", "Esplanada"}, {"TPvpMesa", 5}});
    insere("Mesa", "IdMesa", {{"CodMesa", "E2"}, {"DescMesa", "Esplanada 2"}, {"ObsMesa", "Esplanada"}});
    insere("Mesa", "IdMesa", {{"CodMesa", "X"}, {"DescMesa", "Sem grupo"}});
    ListaBotoes l;
    ClsListaMesa f;
    l.PreencherMesas(cn(), f);
    EXPECT_EQ(coluna(l, ListaBotoes::Codigo), QStringList({"E1", "E2", "M1", "M2"}));
    EXPECT_EQ(coluna(l, ListaBotoes::Preco), QStringList({"7", "0", "3", "2"}));
    EXPECT_EQ(coluna(l, ListaBotoes::Familia), QStringList({"Esplanada", "Esplanada", "Sala", "Sala"}));
    f.GrpFiltra = true;
    f.GrpInf = "S";
    f.Botao = 1;
    l.PreencherMesas(cn(), f);
    EXPECT_EQ(coluna(l, ListaBotoes::Descricao), QStringList({"Mesa 1", "Mesa 2"}));
    l.setCelula(1, ListaBotoes::Codigo, "E1");
    l.ProcurarMesa(cn(), 1);
    EXPECT_EQ(l.celula(1, ListaBotoes::Familia), "Esplanada 1");
    EXPECT_EQ(l.celula(1, ListaBotoes::Preco), "3"); // untouched
}

// The generated product-screen file: the engine's failure of the user's condition keeps the
// kind the connection gave it, its words apart, and the last file stays; a group column the
// filter does not know is refused before any statement.
TEST_P(ListaBotoesDb, GeneratedProductFileFailsWholeWithItsKind)
{
    insere("Produto", "IdProduto", {{"RefProduto", "C1"}, {"DescProduto", "Café"}, {"Obs1Produto", "Quentes"}});
    QTemporaryDir dir;
    const QString ficheiro = dir.filePath("CFGPTMP.Txt");
    ClsListaProd f;
    f.AdoCn = &cn();
    f.Grupo = 2;
    ASSERT_TRUE(f.CriarFicheiroProdutos(ficheiro));
    QFile lido(ficheiro);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    const QByteArray antes = lido.readAll();
    lido.close();
    ASSERT_TRUE(antes.startsWith("Quentes"));

    f.FiltroSQL = "ColunaQueNaoExiste = 1";
    const platform::Resultado motor = f.CriarFicheiroProdutos(ficheiro);
    EXPECT_EQ(motor.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(motor.texto().startsWith("ERRO - CRIAR FICHEIRO PRODUTOS:")) << motor.texto().toStdString();
    EXPECT_TRUE(motor.textoMotor().contains("ColunaQueNaoExiste", Qt::CaseInsensitive)) << motor.paraRegisto().toStdString();

    f.FiltroSQL.clear();
    f.Grupo = 9;
    const platform::Resultado recusa = f.CriarFicheiroProdutos(ficheiro);
    EXPECT_EQ(recusa.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(recusa.texto(), "ERRO - CRIAR FICHEIRO PRODUTOS:ERRO - GERAR SQL PRODUTOS:Coluna de grupo inválida.");
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), antes);
}

KV_ON_BOTH_ENGINES(ListaBotoesDb);

} // namespace lista_botoes_teste
