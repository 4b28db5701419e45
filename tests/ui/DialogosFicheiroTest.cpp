/*
 * Checks how the file dialog routines turn their arguments into a request and the answer back into
 * arguments, with no dialog on screen. Escolha takes the chooser's place: it keeps the Pedido each
 * routine builds and hands back the Resposta the test prepared. The answer has to be set before
 * the routine is called, and the request is read after it. The filter conversions underneath are
 * checked first, on plain strings.
 */
#include "ui/DialogosFicheiro.h"
#include "support/RecordingServices.h"

#include <gtest/gtest.h>

using namespace DV2004CommonDlg;

namespace {
// Joined in with + because a QString made from a C string ends at its first NUL.
const QChar N(0);
// The hook captures this, so the object must outlive every call that reaches the chooser; the
// destructor clears it. The answer is read at call time, which lets a test change it between
// calls.
struct Escolha {
    Pedido pedido;
    Resposta resposta;
    Escolha() { kvtest::servicos().ficheiro = [this](const Pedido& p) { pedido = p; return resposta; }; }
    ~Escolha() { kvtest::servicos().ficheiro = nullptr; }
};
} // namespace

TEST(FileDialogs, FilterListAndPairs)
{
    EXPECT_EQ(ConverteFiltro("Ficheiro CSV(*.CSV)| *.CSV|Ficheiro Texto(*.Txt)| *.txt"),
              QString("Ficheiro CSV(*.CSV)") + N + " *.CSV" + N + "Ficheiro Texto(*.Txt)" + N + " *.txt" + N + N);
    // A colon separates like a bar, and the space after it is kept: three pieces come out.
    EXPECT_EQ(ConverteFiltro("A: b|*.a"), QString("A") + N + " b" + N + "*.a" + N + N);
    const QString lista = QString("A") + N + "*.a" + N + "B" + N + "*.b" + N + N;
    // Items are pairs counted from 1, so item 2 is the third and fourth strings.
    EXPECT_EQ(ItemListaNulos(lista, 2), QString("B") + N + "*.b");
    EXPECT_EQ(ItemListaNulos(lista, 1), QString("A") + N + "*.a");
    EXPECT_EQ(ItemListaNulos(lista, 0), "");
    EXPECT_EQ(ItemListaNulos("", 1), "");
    EXPECT_EQ(ItemListaNulos("sem nulos", 1), "");
}

TEST(FileDialogs, OpenAndSaveArgumentsAndResults)
{
    Escolha e;
    e.resposta = {true, "/trab/grelha.cfs", 2, false};
    QString caminho = "/trab/inicial.csv", titulo, filtro = "Ficheiro CSV(*.CSV)| *.CSV|Ficheiro Texto(*.Txt)| *.txt";
    bool soLeitura = true;
    int indice = 1;
    // The request keeps 2621444, loses 32 and 64, and gains 1 and 4096.
    long flags = 2621444 | 32 | 64;
    EXPECT_TRUE(DialogoAbrir(caminho, titulo, true, false, soLeitura, false, filtro, indice, "/trab", "Abrir", "csv", -1, flags));
    EXPECT_EQ(e.pedido.filtros, (QStringList{"Ficheiro CSV(*.CSV) (*.CSV)", "Ficheiro Texto(*.Txt) (*.txt)"}));
    EXPECT_EQ(e.pedido.flags, 2621444L | 1 | 4096);
    EXPECT_EQ(e.pedido.ficheiro, "/trab/inicial.csv");
    EXPECT_EQ(caminho, "/trab/grelha.cfs");
    EXPECT_EQ(titulo, "grelha.cfs");
    EXPECT_EQ(indice, 2);
    // The filter argument comes back as the chosen pair alone, NUL between its halves.
    EXPECT_EQ(filtro, QString("Ficheiro Texto(*.Txt)") + N + " *.txt");
    EXPECT_TRUE(soLeitura); // stays true though the box was cleared
    EXPECT_EQ(flags & 1, 0);

    e.resposta = {};
    EXPECT_FALSE(DialogoAbrir(caminho, titulo, true, false, soLeitura, false, filtro, indice, "", "", "", -1, flags));
    EXPECT_EQ(indice, -1);
    EXPECT_EQ(flags, 0);
    EXPECT_TRUE(caminho.isEmpty() && titulo.isEmpty() && filtro.isEmpty());
    // The cancelled call emptied the filter and set the index to -1, so both are filled again. A
    // cancelled save leaves 0 there instead.
    filtro = "A|*.a";
    indice = 1;
    EXPECT_FALSE(DialogoGravar(caminho, titulo, true, filtro, indice, "", "", "", -1, flags));
    EXPECT_EQ(indice, 0);
}

TEST(FileDialogs, CfsChoosers)
{
    Escolha e;
    // The path is cut at ".cfs", even with more text behind it; without one the answer is False,
    // yet the path is still handed back.
    struct Case { const char* escolhido; bool ok; const char* caminho; } cases[] = {
        {"/trab/grelha.cfs", true, "/trab/grelha"},
        {"/trab/a.cfs.bak", true, "/trab/a"},
        {"/trab/a.txt", false, "/trab/a.txt"},
    };
    for (const Case& c : cases) {
        e.resposta = {true, c.escolhido, 1, false};
        QString caminho;
        EXPECT_EQ(DV2004RotinasBase::EscolheFicheiroImportarCFS(caminho), c.ok) << c.escolhido;
        EXPECT_EQ(caminho, c.caminho);
        EXPECT_EQ(e.pedido.titulo, "Importar Configuracao ");
        EXPECT_EQ(e.pedido.filtros, QStringList{"Configuracao (*.CFS) (*.CFS)"});
        EXPECT_FALSE(e.pedido.ficheiro.isEmpty()); // the program folder when none given
        caminho = "/trab/x";
        EXPECT_EQ(DV2004RotinasBase::EscolheFicheiroExportarCFS(caminho), c.ok);
        EXPECT_EQ(e.pedido.titulo, "Exportar para CFS ");
        EXPECT_TRUE(e.pedido.gravar);
        EXPECT_EQ(e.pedido.flags & 2, 2);
    }
    e.resposta = {};
    QString caminho = "x";
    EXPECT_FALSE(DV2004RotinasBase::EscolheFicheiroImportarCFS(caminho));
}
