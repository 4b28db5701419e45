#pragma once
#include "db/PassoActualizacao.h"

#include <QString>

namespace db {

// The numbered steps of the sale-point database upgrade (the upgrade screen's list).
// Steps 0 to 19 are schema steps run on the screen's connection; step 20 is the till-session
// step of clsActualizaBD (ActTabelaSEssao), which runs on that object's own connection.
namespace PassosPosto {

constexpr int NumPassos = 21;
constexpr int PassoSessao = 20;

QString Titulo(int passo);        // the step's caption; "" outside 0..20
QString TabelaMarca(int passo);   // marker table; "" outside 0..20
QString CampoMarca(int passo);    // marker column
// True while the step's marker column is missing on cn (any failure counts as missing).
// Numbers outside 0..20: false.
bool Necessita(Connection& cn, int passo);
// The description of steps 0 to 19 (an empty step otherwise).
PassoActualizacao Definicao(int passo);

// Failure messages of the screen's steps, by phase (1 to 3; the commit counts as 3).
QString MensagemFase(int fase);

} // namespace PassosPosto
} // namespace db
