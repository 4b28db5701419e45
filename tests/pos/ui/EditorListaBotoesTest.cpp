#include "pos/buttonlists/ClsListaMesa.h"
#include "pos/ui/FrmEditaFile.h"
#include "pos/ui/FrmFiltroMesas.h"
#include "pos/ui/PostoDemoTeste.h"
#include "support/RecordingDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The button list editor on the demo sale point's product list.
class EditorListaBotoes : public kvtest::PostoDemoTeste {
protected:
    QString ficheiro() const { return QDir(pasta).filePath(postoActual().FileProduto() + QStringLiteral(".Txt")); }
    QByteArray lido() const
    {
        QFile f(ficheiro());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void escreve(FrmEditaFile& w, int linha, int coluna, const QString& texto)
    {
        QAbstractItemModel* m = w.GridDados->model();
        ASSERT_TRUE(m->setData(m->index(linha, coluna), texto, Qt::EditRole));
    }
};

// An edit made after a successful save is saved by "Guardar" in its turn, and leaving with it
// unsaved asks first ("Não" keeps the screen, the edit on it); the columns name what they hold.
TEST_P(EditorListaBotoes, EdicaoDepoisDeGravarNaoSePerde)
{
    FrmEditaFile w(&cn());
    w.Comando(3);
    ASSERT_TRUE(w.bCarregouFile);
    ASSERT_GE(w.Linhas().NumLinhas(), 1);
    escreve(w, 0, ListaBotoes::Descricao, QStringLiteral("Primeiro texto"));
    w.Comando(2);
    EXPECT_TRUE(lido().contains("Primeiro texto"));
    EXPECT_TRUE(w.bGravouFile);

    // After the save: edited again, saved again.
    escreve(w, 0, ListaBotoes::Descricao, QStringLiteral("Segundo texto"));
    EXPECT_FALSE(w.bGravouFile) << "the edit is unsaved";
    kvtest::dialogs().clear();
    w.Comando(2);
    EXPECT_TRUE(lido().contains("Segundo texto")) << "Guardar after a save wrote nothing";
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("LISTA DE PRODUTOS GRAVADA COM SUCESSO.")});

    // Edited once more, then Fechar: asked, "Não" keeps the screen and the edit.
    escreve(w, 0, ListaBotoes::Descricao, QStringLiteral("Terceiro texto"));
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(7);
    w.show();
    w.Comando(5);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Deseja sair sem guardar alterações?")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Linhas().celula(1, ListaBotoes::Descricao), QStringLiteral("Terceiro texto"));
    EXPECT_FALSE(lido().contains("Terceiro texto"));

    // The headings' hints and the cells' prefixes.
    const QAbstractItemModel* m = w.GridDados->model();
    const struct { int coluna; const char* dica; const char* prefixo; } colunas[] = {
        {ListaBotoes::Familia, "Grupo de Produtos", "Grupo: "},     {ListaBotoes::Grupo, "Sub Grupo de Produtos", "Sub Grupo: "},
        {ListaBotoes::Codigo, "Código do Produto", "Produto: "},    {ListaBotoes::Descricao, "Nome a dar ao botão", "Descrição: "},
        {ListaBotoes::Preco, "Preço a utilizar", "Preço: "},        {ListaBotoes::Impress, "Impressora a Utilizar", "Impressora a Utilizar: "},
        {ListaBotoes::Impress2, "Impressora a Utilizar", "Impressora a Utilizar: "},
    };
    for (const auto& c : colunas) {
        EXPECT_EQ(m->headerData(c.coluna, Qt::Horizontal, Qt::ToolTipRole).toString(), QString::fromUtf8(c.dica)) << c.coluna;
        EXPECT_TRUE(m->data(m->index(0, c.coluna), Qt::ToolTipRole).toString().startsWith(QString::fromUtf8(c.prefixo))) << c.coluna;
    }
    EXPECT_EQ(m->data(m->index(0, ListaBotoes::Descricao), Qt::ToolTipRole).toString(), QStringLiteral("Descrição: Terceiro texto"));
    kvtest::dialogs().answer(6);
    w.Comando(5);
    EXPECT_FALSE(w.isVisible());
}

// A list file that cannot be read is said, not called loaded, and "Guardar" leaves it as it was.
TEST_P(EditorListaBotoes, FicheiroIlegivelNaoEGravadoPorCima)
{
    const QByteArray estragado = QByteArray("GRUPO;") + QByteArray(1, '\0') + QByteArray("binario\r\n");
    {
        QFile f(ficheiro());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(estragado), estragado.size());
    }
    FrmEditaFile w(&cn());
    kvtest::dialogs().clear();
    w.Comando(3);
    const QStringList ditas = kvtest::dialogs().messages();
    ASSERT_EQ(ditas.size(), 1) << ditas.join(u'|').toStdString();
    EXPECT_TRUE(ditas.first().startsWith(QStringLiteral("O ficheiro não pode ser lido: "))) << ditas.first().toStdString();
    EXPECT_FALSE(w.bCarregouFile);
    w.Comando(2);
    EXPECT_EQ(lido(), estragado) << "the unreadable file was written over";
}

// The tables list's "Guardar" says saved only what the tables screen will show: a line naming
// a table the company has not is saved and named in its answer.
TEST_P(EditorListaBotoes, MesaQueAEmpresaNaoTemEDitaAoGravar)
{
    FrmEditaFile w(&cn());
    w.Comando(1);
    ASSERT_TRUE(w.bCarregouFile);
    ASSERT_GE(w.Linhas().NumLinhas(), 2);
    kvtest::dialogs().clear();
    w.Comando(2);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("LISTA DE MESAS GRAVADA COM SUCESSO.")});
    escreve(w, 1, ListaBotoes::Codigo, QStringLiteral("X99"));
    kvtest::dialogs().clear();
    w.Comando(2);
    const QStringList ditas = kvtest::dialogs().messages();
    ASSERT_EQ(ditas.size(), 1);
    EXPECT_TRUE(ditas[0].startsWith(QStringLiteral("LISTA DE MESAS GRAVADA, mas a empresa não tem estas mesas"))) << ditas[0].toStdString();
    EXPECT_TRUE(ditas[0].contains(QStringLiteral(": X99."))) << ditas[0].toStdString();
    QFile f(QDir(pasta).filePath(postoActual().FileMesas() + QStringLiteral(".Txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("X99"));
}

// «Importar» on the tables list of a till that saved no filter: the tables by their names, as
// the shop made them and the till's list shows them (not «M01 … M07»), a table without an
// abbreviation by its designation.
TEST_P(EditorListaBotoes, ImportarMesasPelosNomesDaLoja)
{
    exec("INSERT INTO Mesa (CodMesa, DescMesa, IdLocalizacao, Registo, ControloUser, ControloData) SELECT 'M99', 'Balcão', IdLocalizacao, "
         "'2026-01-01', 'SYS', '2026-01-01' FROM Localizacao WHERE DescLocalizacao = 'Sala'");
    FrmEditaFile w(&cn());
    w.Comando(1);
    ASSERT_TRUE(w.bCarregouFile);
    QHash<QString, QString> lista; // the till's list as made: code to name
    for (int r = 1; r <= w.Linhas().NumLinhas(); ++r)
        lista.insert(w.Linhas().celula(r, ListaBotoes::Codigo).trimmed(), w.Linhas().celula(r, ListaBotoes::Descricao).trimmed());
    ASSERT_FALSE(lista.isEmpty());
    ClsListaMesa nenhum;
    nenhum.Ficheiro = postoActual().FileListaMesas();
    ASSERT_FALSE(QFileInfo::exists(nenhum.Caminho()));
    bool filtro = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FrmFiltroMesas*>(QApplication::activeModalWidget());
        if (!d) return;
        filtro = true;
        d->chkGrava->setChecked(false);
        d->Executar();
    });
    w.Comando(0);
    ASSERT_TRUE(filtro);
    QStringList nomes, diferentes;
    for (int r = 1; r <= w.Linhas().NumLinhas(); ++r) {
        const QString codigo = w.Linhas().celula(r, ListaBotoes::Codigo).trimmed(), nome = w.Linhas().celula(r, ListaBotoes::Descricao).trimmed();
        nomes << nome;
        if (lista.contains(codigo) && lista.value(codigo) != nome) diferentes << codigo + u'=' + nome;
    }
    EXPECT_TRUE(diferentes.isEmpty()) << diferentes.join(u' ').toStdString();
    EXPECT_TRUE(nomes.contains(QStringLiteral("3"))) << nomes.join(u' ').toStdString();
    EXPECT_TRUE(nomes.contains(QStringLiteral("Balcão"))) << nomes.join(u' ').toStdString();
    EXPECT_FALSE(nomes.contains(QStringLiteral("M03"))) << nomes.join(u' ').toStdString();
}

// "Guardar" on a tables list left with no table asks first: "Não" leaves the till's file as it
// was, "Sim" saves it so.
TEST_P(EditorListaBotoes, ListaDeMesasVaziaSoSeGuardaPerguntando)
{
    FrmEditaFile w(&cn());
    w.Comando(1);
    ASSERT_TRUE(w.bCarregouFile);
    QFile f(QDir(pasta).filePath(postoActual().FileMesas() + QStringLiteral(".Txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    for (int r = 1; r <= w.Linhas().NumLinhas(); ++r) escreve(w, r - 1, ListaBotoes::Codigo, QString());
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(7);
    w.Comando(2);
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages()[0].startsWith(QStringLiteral("A LISTA DE MESAS NÃO TEM NENHUMA MESA")));
    EXPECT_FALSE(w.bGravouFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    f.close();
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    w.Comando(2);
    EXPECT_TRUE(w.bGravouFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_NE(f.readAll(), antes);
}

KV_ON_BOTH_ENGINES(EditorListaBotoes);

} // namespace
