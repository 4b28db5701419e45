// The sale screen's keys answer whatever happened before: a supervisor touches the Menu key
// fifty times across the screen's states (tables, a table's products, another group, the
// table bill, the payment screen left, a transfer cancelled, a line's quantity screen left,
// the window's close key answered) and after the sale's page print failed (the page printer's
// folder cannot be made: a file stands in its place, as a user may leave one). Every window
// that comes up on the way is opened over another, so none can stand behind the sale screen;
// the key answers at once after the screen changed under an open menu (a change of operator).
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace {
using jornada::Jornada;

class TeclasJornada : public testing::TestWithParam<jornada::Motor> {};

QString kMenu() { return QStringLiteral("Menu de opções"); }
QString kFecharMenu() { return QStringLiteral("Fechar Menu"); }

// A settings file of the demo folder edited as a user edits it: each "KEY=value" of `valores`
// replaces that key's line, or is added.
void editaFicheiro(Jornada& j, const QString& nome, const QStringList& valores)
{
    QString t = QString::fromLatin1(j.ficheiro(nome));
    for (const QString& v : valores) {
        const QRegularExpression re(QStringLiteral("(^|\\n)%1=[^\\r\\n]*").arg(QRegularExpression::escape(v.section(u'=', 0, 0))));
        if (t.contains(re)) t.replace(re, QStringLiteral("\\1") + v);
        else t += v + QStringLiteral("\r\n");
    }
    QFile f(j.pasta() + u'/' + nome);
    const QByteArray b = t.toLatin1();
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size()) throw jornada::Falha(("cannot write " + nome).toStdString());
}

// A template field of "Configurar Posto" (the one showing `actual`) set to the page layout FT
// and its printer field beside it to the page printer A4, as the supervisor types them.
void modeloEmPagina(Jornada& j, const QString& actual)
{
    const int campo = int(j.campos().indexOf(actual));
    if (campo < 0) throw jornada::Falha(("no template field " + actual + ": " + j.campos().join(u'|')).toStdString());
    j.tocaCampo(campo);
    j.tecla(Qt::Key_A, Qt::ControlModifier);
    j.tecla(Qt::Key_Delete);
    j.escreve(QStringLiteral("FT"));
    // Left, the sale's template field names its page layout.
    j.tocaCampo(campo + 1);
    j.assenta();
    if (j.ve(QStringLiteral("Modelo: FT, mapa de impressão em página (A4)"))) j.toca(QStringLiteral("Fechar"));
    j.esperaJanela(QStringLiteral("frmConfPosto"));
    j.assenta();
    j.tocaCampo(campo + 1);
    j.assenta();
    j.tecla(Qt::Key_A, Qt::ControlModifier);
    j.escreve(QStringLiteral("A4"));
    j.tocaCampo(campo + 2);
    j.assenta();
}

// The sale's document and the Total key's printed on the FT page layout on the page printer
// A4, set on "Configurar Posto" and taken up.
void vendaEmPagina(Jornada& j)
{
    j.espera(kFecharMenu());
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Posto"));
    j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
    j.assenta();
    modeloEmPagina(j, QStringLiteral("DOSFS"));
    modeloEmPagina(j, QStringLiteral("DOSCONTA"));
    j.gravaPosto();
}

// The till opened from the options menu, with no opening amount.
void abreCaixaSemValor(Jornada& j)
{
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Abertura do Caixa"));
    j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("OK"));
    j.espera(QStringLiteral("CONFIRMA A ABERTURA DO CAIXA SEM VALOR"));
    j.toca(QStringLiteral("Sim"));
    j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.esperaJanela(QStringLiteral("KRAVELO"));
}

struct Toques {
    Jornada& j;
    int feitos = 0;
    QStringList falhas;

    // One touch of the Menu key: the options menu opens when closed and closes when open.
    void menu(const QString& onde)
    {
        ++feitos;
        const bool aberto = j.ve(kFecharMenu());
        if (!j.ve(kMenu()) || !j.activo(kMenu())) {
            falhas << QStringLiteral("%1: no Menu key to touch:\n%2").arg(onde, j.ecra());
            return;
        }
        j.toca(kMenu(), 2000);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000) {
            if (j.ve(kFecharMenu()) != aberto) return;
            j.pausa(50);
        }
        falhas << QStringLiteral("%1: the menu stayed %2:\n%3").arg(onde, aberto ? QStringLiteral("open") : QStringLiteral("closed"), j.ecra());
    }
    // Back on the sale screen, the key touched `vezes` times (and left closed).
    void menu(const QString& onde, int vezes)
    {
        j.esperaJanela(QStringLiteral("KRAVELO"));
        for (int i = 0; i < vezes; ++i) menu(onde);
        if (j.ve(kFecharMenu())) menu(onde);
    }
    // The window on top stands over another one.
    void comDono(const QString& onde)
    {
        if (j.classeTopo() != u"frmRecolha" && j.donoTopo().isEmpty())
            falhas << QStringLiteral("%1: %2 was opened over no window:\n%3").arg(onde, j.classeTopo(), j.ecra());
    }
};

TEST_P(TeclasJornada, MenuRespondeEmTodosOsEstados)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    // The page printer's definition names a folder that cannot be made: a file stands in its
    // place, as a user may leave one.
    editaFicheiro(j, QStringLiteral("A4.txt"), {QStringLiteral("PRINTER=impressoes/vedada/")});
    QDir().mkpath(j.pasta() + QStringLiteral("/impressoes"));
    {
        QFile f(j.pasta() + QStringLiteral("/impressoes/vedada"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    Toques t{j, 0, {}};
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        vendaEmPagina(j);
        j.espera(kFecharMenu());
        abreCaixaSemValor(j);
        t.menu(QStringLiteral("tables"), 8);

        // Table 3's products, another group, a line's quantity screen left.
        j.toca(QStringLiteral("3"));
        j.toca(QStringLiteral("Café"));
        j.espera(QStringLiteral("0,80 €"));
        t.menu(QStringLiteral("products"), 8);
        j.toca(QStringLiteral("Cafetaria"));
        j.esperaJanela(QStringLiteral("frmGrupos"));
        j.tocaCelula(QStringLiteral("Bebidas"));
        t.menu(QStringLiteral("another group"), 4);
        j.tocaCelula(QStringLiteral("Café expresso"));
        j.esperaJanela(QStringLiteral("FrmQt2012"));
        j.toca(QStringLiteral("Sair"));
        t.menu(QStringLiteral("line's quantity screen left"), 4);

        // The table bill, the payment screen left, a transfer started and cancelled.
        j.toca(QStringLiteral("Conta"));
        j.espera(QStringLiteral("Confirma a emissão da Conta?"));
        j.toca(QStringLiteral("Sim"));
        t.menu(QStringLiteral("bill"), 4);
        j.toca(QStringLiteral("Pagamento"));
        j.esperaJanela(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Cancelar"));
        t.menu(QStringLiteral("payment screen left"), 4);
        j.toca(QStringLiteral("Transferir"));
        j.espera(QStringLiteral("Cancelar"));
        j.toca(QStringLiteral("Cancelar"));
        for (int i = 0; i < 50 && j.ve(QStringLiteral("Cancelar")); ++i) j.pausa(100);
        t.menu(QStringLiteral("transfer cancelled"), 4);

        // The sale by the Total key: its page print fails and says so.
        j.toca(QStringLiteral("Total"));
        QElapsedTimer espera;
        espera.start();
        while (espera.elapsed() < 30000 && j.classeTopo() == u"frmRecolha") j.pausa(100);
        t.comDono(QStringLiteral("failed print"));
        // The print's failure in the sale's word that its document is stored unprinted.
        bool naoImpresso = false;
        for (int i = 0; i < 5 && j.classeTopo() != u"frmRecolha"; ++i) {
            t.comDono(QStringLiteral("failed print"));
            if (!j.procuraTexto({QStringLiteral("DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO")}).isEmpty()) {
                naoImpresso = true;
                j.toca(QStringLiteral("Fechar"));
            } else {
                j.toca(QStringLiteral("OK"));
            }
            j.assenta();
        }
        EXPECT_TRUE(naoImpresso) << "the sale did not say its document was stored unprinted";
        t.menu(QStringLiteral("after the failed print"), 10);

        // A change of operator from the menu (the same supervisor enters again), and the
        // settings taken up again: the menu the key opened went with the screen's change.
        j.toca(kMenu());
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Utilizadores"));
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        t.menu(QStringLiteral("after the change of operator"), 4);
        j.toca(kMenu());
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Actualizar Configurações"));
        j.assenta();
        t.menu(QStringLiteral("after the settings taken up"), 4);

        // The window's close key asks for the till's closing; left, every key answers again.
        j.fechaJanela();
        j.esperaJanela(QStringLiteral("frmCxClose"));
        t.comDono(QStringLiteral("close key"));
        j.tecla(Qt::Key_Escape);
        t.menu(QStringLiteral("close key answered"), 4);

        j.toca(kMenu());
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_GE(t.feitos, 50);
    EXPECT_TRUE(t.falhas.isEmpty()) << t.falhas.join(QStringLiteral("\n----\n")).toStdString();
    // The failure named the folder that could not be made (the error log keeps the message).
    const QByteArray erros = j.ficheiro(QStringLiteral("LOG_ERROS_DV.txt"));
    EXPECT_TRUE(erros.contains("impressoes/vedada")) << erros.toStdString();
    // The sale was kept although its print failed: its original, claimed by this sale point
    // before its pages were laid out, is still this sale point's to print, and the next start
    // offers it (left there, it is offered no more).
    ASSERT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE SAFT_TxtNo LIKE 'FS %'")).toInt(), 1);
    const QString numero = j.valor(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE SAFT_TxtNo LIKE 'FS %'")).toString().trimmed();
    QString oferta;
    const int r2 = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("TALÕES POR IMPRIMIR"), 60000);
        oferta = j.ecra();
        j.toca(QStringLiteral("Não"));
        j.espera(kMenu(), 60000);
        j.toca(kMenu());
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r2, 0) << j.registo().toStdString();
    EXPECT_TRUE(oferta.contains(QStringLiteral("VENDA GRAVADA E ASSINADA CUJO TALÃO NÃO FOI IMPRESSO")) && oferta.contains(numero)) << oferta.toStdString();
}



} // namespace

namespace {
// A product filed on the touch product file sells by its barcode typed on the product keys
// (a reader types the 13 digits and Enter); the supervisor puts it on a key of the group
// "Cafetaria" in the key list editor ("Lista de Produtos e Mesas"), and it sells from the key.
TEST_P(TeclasJornada, ProdutoNovoVendidoPeloCodigoDeBarrasEPelaTecla)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString barras = QStringLiteral("5601234567892"), nome = QStringLiteral("Bolo de mel");
    QString referencia;
    QStringList linhasBarras, linhasTecla;
    QString linhaLista;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(kFecharMenu());
        // The product file: a new product, its price on the value pad, its barcode.
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Fichas de Produtos"));
        j.esperaJanela(QStringLiteral("frmKVProdutoNew"), 60000);
        // The list shows its first product once loaded; then a new card.
        for (int i = 0; i < 100 && j.campos().value(1).isEmpty(); ++i) j.pausa(100);
        j.toca(QStringLiteral("Novo"));
        for (int i = 0; i < 100 && !j.campos().value(1).isEmpty(); ++i) j.pausa(100);
        j.escreve(nome);
        j.tocaCampo(9);
        j.esperaJanela(QStringLiteral("widgets::FrmQtValor"));
        for (const char* k : {"2", ",", "5", "0"}) j.toca(QString::fromLatin1(k));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("widgets::FrmQtValor"));
        j.tocaSeparador(QStringLiteral("Outra Informação"));
        j.tocaCampo(6);
        j.escreve(barras);
        j.toca(QStringLiteral("Gravar"));
        j.assenta();
        for (int i = 0; i < 3 && j.classeTopo() != u"frmKVProdutoNew"; ++i) {
            j.toca(QStringLiteral("Fechar"));
            j.assenta();
        }
        referencia = j.campos().value(1);
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("KRAVELO"));

        // The key list editor: a new key after the first of "Cafetaria", the product's code
        // typed and its row filled from the product file (F2), the list saved.
        j.espera(kFecharMenu());
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Lista de Produtos e Mesas"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
        j.toca(QStringLiteral("Produtos"));
        j.espera(QStringLiteral("LISTA DE PRODUTOS CARREGADA COM SUCESSO."));
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
        j.tocaCelula(QStringLiteral("Cafetaria"));
        j.toca(QStringLiteral("Nova"));
        j.assenta();
        // The new row's only shown value is its price column's; its group is four to the left.
        j.tocaCelula(QStringLiteral("Do Posto"));
        for (int i = 0; i < 4; ++i) j.tecla(Qt::Key_Left);
        j.assenta();
        // A key typed on a cell opens its editor; Tab keeps it and opens the next cell's.
        j.escreve(QStringLiteral("C"));
        j.assenta();
        for (const QString& t : {QStringLiteral("afetaria"), QString(), referencia, nome}) {
            j.escreve(t);
            j.tecla(Qt::Key_Tab);
            j.assenta();
        }
        j.tecla(Qt::Key_Escape);
        j.assenta();
        linhaLista = j.tabela().value(0).join(u'|');
        j.toca(QStringLiteral("Guardar"));
        j.espera(QStringLiteral("LISTA DE PRODUTOS GRAVADA COM SUCESSO."));
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("KRAVELO"));
        j.espera(kFecharMenu());
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Actualizar Configurações"));
        j.assenta();

        // The till opened; at table 3 the barcode typed on the product keys, then the key.
        j.espera(kFecharMenu());
        abreCaixaSemValor(j);
        j.toca(QStringLiteral("3"));
        j.espera(QStringLiteral("Café"));
        j.escreve(barras + u'\n');
        j.espera(QStringLiteral("2,50 €"));
        for (const QStringList& l : j.tabela()) linhasBarras << l.join(u' ');
        j.toca(nome);
        j.espera(QStringLiteral("5,00 €"));
        for (const QStringList& l : j.tabela()) linhasTecla << l.join(u' ');
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        j.toca(kMenu());
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    // The product filed with its barcode and price.
    const QList<jornada::Linha> p = j.linhas(QStringLiteral("SELECT IdProduto, RefProduto, DescProduto, PvpProduto FROM Produto WHERE CodBarraProduto = '%1'").arg(barras));
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].texto(QStringLiteral("RefProduto")).trimmed(), referencia);
    EXPECT_EQ(p[0].texto(QStringLiteral("DescProduto")).trimmed(), nome);
    // The key saved in the station's key list, in "Cafetaria".
    EXPECT_EQ(linhaLista, QStringLiteral("Cafetaria||%1|%2|Do Posto||").arg(referencia, nome));
    const QString cfgtx = QString::fromLatin1(j.ficheiro(QStringLiteral("CFGTX.Txt")));
    EXPECT_TRUE(cfgtx.contains(QRegularExpression(QStringLiteral("Cafetaria *%1 *%2").arg(referencia, nome)))) << cfgtx.toStdString();
    // One line from the barcode, a second from the key; the sale holds both.
    EXPECT_EQ(linhasBarras, QStringList{nome + QStringLiteral(" 1,000 2,50 ")});
    EXPECT_EQ(linhasTecla.size(), 2) << linhasTecla.join(u'/').toStdString();
    const QList<jornada::Linha> l = j.linhas(QStringLiteral("SELECT QuantLinhaDoc, LiquidoLinhaDoc + TotIvaLinhaDoc AS Total FROM LinhaDocumento WHERE IdProduto = %1")
                                                 .arg(p[0].texto(QStringLiteral("IdProduto"))));
    ASSERT_EQ(l.size(), 2);
    for (const jornada::Linha& x : l) {
        EXPECT_DOUBLE_EQ(x.numero(QStringLiteral("QuantLinhaDoc")), 1);
        EXPECT_NEAR(x.numero(QStringLiteral("Total")), 2.50, 0.005);
    }
}
} // namespace

namespace { JORNADA_NOS_DOIS_MOTORES(TeclasJornada); }
