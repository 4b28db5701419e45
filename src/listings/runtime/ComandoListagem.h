#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

class Cls2004ListaParSql;

// The command line of a command listing, started without a shell: the text is split into the
// program and its arguments first (blanks separate, double quotes group and are dropped), then
// the placeholders are filled inside each argument, so a value with blanks, quotes or ";"
// stays one argument and runs nothing else.
namespace listagens {

struct ValoresComando {
    QString Ligacao;  // the main connection string without its password element
    QString Empresa, Nif, User, UserName, Server, Database;
    QStringList Parametros; // positional parameters 1 to 6 as text ("" when never stored)
};

// The connection text without its password items (every form the connection reader knows).
QString LigacaoSemSenha(const QString& ligacao);
// From the program's state: main connection, company, logged-in user and the bag (may be null).
ValoresComando ValoresActuais(const Cls2004ListaParSql* par);

// The program and its arguments; a refusal for an empty command or an unclosed quote.
platform::ResultadoDe<QStringList> DivideComando(const QString& comando);
// The placeholders of one argument replaced in their fixed order (case-sensitive).
QString SubstituiMarcadores(QString argumento, const ValoresComando& v);

// Starts the program without waiting, watched by the runner (ended at the limit of the kind
// ComandoListagem); its process id, a refusal for an empty command, the system's failure when
// the program does not start.
platform::ResultadoDe<qint64> IniciaComando(const QString& comando, const ValoresComando& v);

} // namespace listagens
