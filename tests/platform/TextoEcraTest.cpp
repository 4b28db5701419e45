#include "platform/MotivoFalha.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// libpq's words when the server's end of the connection went away, as the connection gets them.
const QString kCortada = QStringLiteral("server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n\t"
                                        "before or while processing the request.\n(08006) Unable to create query");
const QString kPerdida = QStringLiteral("Ligação ao servidor de base de dados perdida: verifique a rede e o servidor, e repita.");

// What a box shows of a text: the client library's English as the cause it names, in
// Portuguese and once; the program's own brackets kept; a line for every carriage return.
TEST(TextoEcraTest, TheLibrarysEnglishBecomesItsCauseAndEveryCarriageReturnALine)
{
    const struct {
        QString texto, ecra;
    } casos[] = {
        // Given whole after the program's words, and alone.
        {QStringLiteral("Não foi possível ler a conta da mesa 5: ") + kCortada, QStringLiteral("Não foi possível ler a conta da mesa 5: ") + kPerdida},
        {kCortada, kPerdida},
        // Its cause already put first, the English in brackets: the cause once.
        {QStringLiteral("FALHA A IMPRIMIR\r") + platform::comCausa(platform::causaPostgres(QStringLiteral("08006")), kCortada),
         QStringLiteral("FALHA A IMPRIMIR\n") + kPerdida},
        // A document that stands: the cause without its advice to repeat.
        {QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO\r") + kCortada + QStringLiteral("\rDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO."),
         QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO\nLigação ao servidor de base de dados perdida.\nDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO.")},
        {QStringLiteral("Não foi possível marcar o documento como impresso: FATAL:  terminating connection due to administrator command\n"
                        "server closed the connection unexpectedly\rDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO."),
         QStringLiteral("Não foi possível marcar o documento como impresso: O servidor de base de dados foi desligado.\nDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO.")},
        // An engine's phrase on the line of the driver's action.
        {QStringLiteral("FALHA AO GRAVAR\r\ndatabase is locked Unable to fetch row"),
         QStringLiteral("FALHA AO GRAVAR\nBase de dados ocupada: outro posto ou programa tem-na bloqueada; espere um pouco e repita.")},
        // The server ended the session: its severity and what libpq adds left out.
        {QStringLiteral("Não foi possível ler a conta da mesa 5: FATAL:  terminating connection due to administrator command\nserver closed the "
                        "connection unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore or while processing the "
                        "request.\ninvalid socket\n()"),
         QStringLiteral("Não foi possível ler a conta da mesa 5: O servidor de base de dados foi desligado: espere que o servidor volte a funcionar e repita.")},
        {QStringLiteral("FATAL: O servidor de base de dados foi desligado."), QStringLiteral("O servidor de base de dados foi desligado.")},
        // The library's words, then the program's naming the same cause: said once, by the program.
        {QStringLiteral("A GAVETA NÃO ABRIU.\r") + kCortada + QStringLiteral("\rA GAVETA NÃO ABRIU. ")
             + platform::comCausa(platform::causaPostgres(QStringLiteral("08006")), kCortada),
         QStringLiteral("A GAVETA NÃO ABRIU.\nA GAVETA NÃO ABRIU. ") + kPerdida},
        // As a journey's till met it: the severity glued to the program's words, the server's context after.
        {QStringLiteral("Não foi possível marcar o documento como impresso: A ligação perdeu-se (Ligação ao servidor de base de dados perdidaFATAL:  "
                        "terminating connection due to administrator command\nCONTEXT:  PL/pgSQL function kv_assinado_documento() line 19 at IF\n"
                        "server closed the connection unexpectedly"),
         QStringLiteral("Não foi possível marcar o documento como impresso: A ligação perdeu-se (Ligação ao servidor de base de dados perdida\n"
                        "O servidor de base de dados foi desligado: espere que o servidor volte a funcionar e repita.")},
        // The driver's action alone names nothing: left out.
        {QStringLiteral("FALHA A LER\rUnable to send query"), QStringLiteral("FALHA A LER")},
        // Nothing of the library: as it is, but for the lines.
        {QStringLiteral("A GAVETA NÃO ABRIU.\r(TALAO80: sem papel)\r\nDOCUMENTO GRAVADO"), QStringLiteral("A GAVETA NÃO ABRIU.\n(TALAO80: sem papel)\nDOCUMENTO GRAVADO")},
        {QStringLiteral("Prima um [OK] para imprimir a proxima página..."), QStringLiteral("Prima um [OK] para imprimir a proxima página...")},
    };
    for (const auto& c : casos) EXPECT_EQ(platform::textoEcra(c.texto), c.ecra) << c.texto.toStdString();
}

// Texts put together as the program puts them (its own lines, the library's words whole or in
// brackets after their cause, any line ending): the program's lines come out whole and in
// their order, a line each, with none of the library's English, and no cause told more often
// than the program's own words tell it (once where only the library names it).
TEST(TextoEcraTest, GeneratedTextsKeepTheProgramsLinesAndNoneOfTheLibrarys)
{
    const QStringList proprias{QStringLiteral("DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO."), QStringLiteral("A GAVETA NÃO ABRIU."),
                               QStringLiteral("Prima um [OK] para continuar"), QStringLiteral("Impressora TALAO80: cups:KV (Sem papel)"),
                               QStringLiteral("FALHA A IMPRIMIR")};
    const QStringList biblioteca{kCortada, QStringLiteral("FATAL:  terminating connection due to administrator command\nserver closed the connection "
                                                          "unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore or "
                                                          "while processing the request.\ninvalid socket\n()"),
                                 QStringLiteral("no connection to the server\n Unable to send query"),
                                 QStringLiteral("FATAL:  terminating connection due to administrator command\nCONTEXT:  PL/pgSQL function "
                                                "kv_assinado_documento() line 19 at IF\nserver closed the connection unexpectedly"),
                                 QStringLiteral("database is locked Unable to fetch row")};
    const QStringList fins{QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("\n")};
    QRandomGenerator g(172);
    for (int n = 0; n < 400; ++n) {
        QString texto;
        QStringList esperadas;
        const int partes = 1 + int(g.bounded(5));
        for (int i = 0; i < partes; ++i) {
            if (i > 0) texto += fins[int(g.bounded(fins.size()))];
            const QString propria = proprias[int(g.bounded(proprias.size()))];
            switch (g.bounded(3)) {
            case 0:
                texto += propria;
                esperadas << propria;
                break;
            case 1: texto += biblioteca[int(g.bounded(biblioteca.size()))]; break;
            default:
                // The program's words with the cause put first and the English in brackets.
                texto += propria + QStringLiteral(" ") + platform::comCausa(platform::causaPostgres(QStringLiteral("08006")), kCortada);
                esperadas << propria;
                break;
            }
        }
        const QString ecra = platform::textoEcra(texto);
        SCOPED_TRACE(texto.toStdString());
        EXPECT_FALSE(ecra.contains(u'\r')) << ecra.toStdString();
        for (const char* ingles : {"server", "This probably", "Unable to", "processing the request", "socket", "FATAL", "locked", "()", "CONTEXT"})
            EXPECT_FALSE(ecra.contains(QLatin1String(ingles))) << ingles << " in: " << ecra.toStdString();
        const QStringList linhas = ecra.split(u'\n');
        qsizetype de = 0;
        for (const QString& e : std::as_const(esperadas)) {
            qsizetype achada = -1;
            for (qsizetype k = de; k < linhas.size() && achada < 0; ++k)
                if (linhas[k].startsWith(e)) achada = k;
            ASSERT_GE(achada, 0) << e.toStdString() << " not in order in: " << ecra.toStdString();
            de = achada + 1;
        }
        for (const QString& causa : {QStringLiteral("Ligação ao servidor de base de dados perdida"), QStringLiteral("O servidor de base de dados foi desligado"),
                                     QStringLiteral("Base de dados ocupada")})
            EXPECT_LE(ecra.count(causa), std::max<qsizetype>(1, texto.count(causa))) << ecra.toStdString();
        // Beside a document that stands, no advice to repeat but what the program's own words say.
        if (texto.contains(QLatin1String("DOCUMENTO GRAVADO"))) {
            EXPECT_LE(ecra.count(QLatin1String("repita")), texto.count(QLatin1String("repita"))) << ecra.toStdString();
        }
    }
}

} // namespace
