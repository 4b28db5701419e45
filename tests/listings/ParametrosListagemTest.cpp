// The parameters a report listing asks: markers read into inputs, the fill of the script, the
// parameter text, the label tokens and the e-mail block.
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/model/ParametrosListagem.h"

#include <gtest/gtest.h>

namespace {

// Parses a script with 30 June 2025 passed as the date, so defaults that depend on it stay fixed.
// A refused script is recorded as a test failure, yet p is still returned, so callers that index
// Parametros need the right count first.
ParametrosListagem cria(const QString& script, const Cls2004ListaParSql* bag = nullptr)
{
    cls2004ListaFazSQL motor;
    ParametrosListagem p;
    if (const platform::Resultado feito = p.Criar(script, motor, bag, QDate(2025, 6, 30)); !feito) ADD_FAILURE() << feito.paraRegisto().toStdString();
    return p;
}

} // namespace

TEST(ParametrosListagem, FillsMarkersTextAndTokens)
{
    ParametrosListagem p = cria(QStringLiteral("<#EMAIL#>a@x.pt|b@x.pt||Vendas {Cliente}<#/EMAIL#><#MSG#>Olá {Cliente}<#/MSG#>"
                                               "SELECT '{Cliente}' AS C FROM T WHERE [!D!A.Dia:>=:Desde{2024-01-31}] AND "
                                               "[!L!A.Kind:=:Kind{One;1;Two;2;}] AND [!T!A.Nome:=:Cliente{}] AND [!d!A.Dia:<=:Desde{ignorado}] "
                                               "AND [!N!A.Qt:>:Qt{12,5}]x"));
    ASSERT_EQ(p.Parametros.size(), 5u) << "type as written: d and D are two inputs";
    EXPECT_TRUE(p.TemEmail);
    EXPECT_EQ(p.MailPara, "a@x.pt");
    EXPECT_EQ(p.MailCC, "b@x.pt");
    EXPECT_EQ(p.MailBCC, "");
    EXPECT_EQ(p.MailAssunto, "Vendas {Cliente}");
    // Zero-based position in the list One;1;Two;2; so 1 picks Two: the SQL gets its value 2, the
    // parameter text its label.
    p.Parametros[1].Seleccionado = 1;
    p.Parametros[2].Texto = QStringLiteral("D'Ávila");
    // Index 3 is the lower-case d marker. Only the <= condition takes this date; the D marker at
    // index 0 keeps its default of 2024-01-31.
    p.Parametros[3].Data = QDate(2024, 2, 29);
    QString texto;
    // Besides returning the SQL, the call fills texto and replaces the tokens in MailAssunto and
    // MailMensagem, so the checks on those must come after it.
    const QString sql = p.PreencherSQL(texto);
    // The e-mail blocks stay in the returned script. Inside it the apostrophe of D'Ávila becomes
    // an acute accent, which cannot end the quoted literal, and 12,5 gets a decimal point.
    EXPECT_EQ(sql, QStringLiteral("<#EMAIL#>a@x.pt|b@x.pt||Vendas D´Ávila<#/EMAIL#><#MSG#>Olá D´Ávila<#/MSG#>"
                                  "SELECT 'D´Ávila' AS C FROM T WHERE A.Dia >= '2024-01-31' AND A.Kind = 2 AND A.Nome = 'D´Ávila' AND "
                                  "A.Dia <= '2024-02-29' AND A.Qt > 12.5x"));
    // Desde appears once, with the D marker's date, though two inputs carry that name.
    EXPECT_EQ(texto, QStringLiteral("Desde[31-01-2024] Kind[Two] Cliente[D'Ávila] Qt[12,5] "));
    EXPECT_EQ(p.MailAssunto, QStringLiteral("Vendas D'Ávila")) << "the e-mail texts keep the apostrophe";
    EXPECT_EQ(p.MailMensagem, QStringLiteral("Olá D'Ávila"));
}

TEST(ParametrosListagem, ScanDefaultsAndLists)
{
    ParametrosListagem vazio = cria(QStringLiteral("SELECT 1"));
    // Starts non-empty to prove that the fill clears old text.
    QString texto = QStringLiteral("x");
    EXPECT_EQ(vazio.PreencherSQL(texto), "SELECT 1");
    EXPECT_TRUE(texto.isEmpty());

    ParametrosListagem f = cria(QStringLiteral("[!T!a:=:A{}] [!F!b:=:B{}] [!T!c:=:C{}]"));
    EXPECT_EQ(f.Marcadores.size(), 1u) << "an F marker stops the scan";
    // Everything from the F marker on stays as written, the valid T marker after it included.
    EXPECT_EQ(f.PreencherSQL(texto), "a = '' [!F!b:=:B{}] [!T!c:=:C{}]");

    Cls2004ListaParSql um;
    um.InserirParametro(1, QStringLiteral("x"));
    // X:2 asks the bag for parameter 2. This bag holds only parameter 1, so the date after the bar
    // is used; below, with parameter 2 present, the bag's date wins.
    ParametrosListagem d = cria(QStringLiteral("[!D!a:=:A{X:2|2024-12-31}] [!D!b:=:B{pmc}] [!D!c:=:C{15-03-2005}]"), &um);
    EXPECT_EQ(d.Parametros[0].Data, QDate(2024, 12, 31));
    EXPECT_EQ(d.Parametros[1].Data, QDate(2025, 6, 30));
    EXPECT_FALSE(d.Parametros[1].Activo);
    EXPECT_EQ(d.Parametros[2].Data, QDate(2005, 3, 15));
    Cls2004ListaParSql dois = um;
    dois.InserirParametro(2, QStringLiteral("2023-05-06"));
    EXPECT_EQ(cria(QStringLiteral("[!D!a:=:A{X:2|2024-12-31}]"), &dois).Parametros[0].Data, QDate(2023, 5, 6));

    using L = std::vector<std::pair<QString, qint32>>;
    EXPECT_EQ(ParametrosListagem::CarregarLista(QStringLiteral("A;1;B;2")), (L{{"A", 1}, {"B", 2}}));
    EXPECT_EQ(ParametrosListagem::CarregarLista(QStringLiteral("A;1;B")), (L{{"A", 1}}));
    EXPECT_EQ(ParametrosListagem::CarregarLista(QStringLiteral("A;2.5;")), (L{{"A", 2}}));
    // The number exceeds a qint32, and the whole list becomes the single ERRO entry.
    EXPECT_EQ(ParametrosListagem::CarregarLista(QStringLiteral("A;99999999999;")), (L{{"ERRO", 0}}));
}

TEST(ParametrosListagem, BlockClosedBeforeOpenIsRefused)
{
    cls2004ListaFazSQL motor;
    ParametrosListagem p;
    // Both tags are present, so only their order can cause the refusal.
    const platform::Resultado criados = p.Criar(QStringLiteral("<#/MSG#>x<#MSG#>"), motor, nullptr, {});
    EXPECT_FALSE(criados);
    EXPECT_EQ(criados.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(criados.texto().contains(QStringLiteral("<#MSG#>"))) << criados.texto().toStdString();
}
