#include "platform/MotivoFalha.h"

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
        {QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO\r") + kCortada + QStringLiteral("\rDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO."),
         QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO\n") + kPerdida + QStringLiteral("\nDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO.")},
        // An engine's phrase on the line of the driver's action.
        {QStringLiteral("FALHA AO GRAVAR\r\ndatabase is locked Unable to fetch row"),
         QStringLiteral("FALHA AO GRAVAR\nBase de dados ocupada: outro posto ou programa tem-na bloqueada; espere um pouco e repita.")},
        // The server ended the session: its severity and what libpq adds left out.
        {QStringLiteral("Não foi possível ler a conta da mesa 5: FATAL:  terminating connection due to administrator command\nserver closed the "
                        "connection unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore or while processing the "
                        "request.\ninvalid socket\n()"),
         QStringLiteral("Não foi possível ler a conta da mesa 5: O servidor de base de dados foi desligado: espere que o servidor volte a funcionar e repita.")},
        {QStringLiteral("FATAL: O servidor de base de dados foi desligado."), QStringLiteral("O servidor de base de dados foi desligado.")},
        // The driver's action alone names nothing: left out.
        {QStringLiteral("FALHA A LER\rUnable to send query"), QStringLiteral("FALHA A LER")},
        // Nothing of the library: as it is, but for the lines.
        {QStringLiteral("A GAVETA NÃO ABRIU.\r(TALAO80: sem papel)\r\nDOCUMENTO GRAVADO"), QStringLiteral("A GAVETA NÃO ABRIU.\n(TALAO80: sem papel)\nDOCUMENTO GRAVADO")},
        {QStringLiteral("Prima um [OK] para imprimir a proxima página..."), QStringLiteral("Prima um [OK] para imprimir a proxima página...")},
    };
    for (const auto& c : casos) EXPECT_EQ(platform::textoEcra(c.texto), c.ecra) << c.texto.toStdString();
}

} // namespace
