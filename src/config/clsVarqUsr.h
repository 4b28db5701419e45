#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db { class Connection; }

namespace config {

// The document-archive side of the logged-in user: code, name, five rights, page margins
// and the archive permission string, read from the users table of the archive database.
// Owned by the logged-in user object (cls2004UserFact), which creates exactly one.
// Setters (plain members) store what they are given; no invariant is enforced.
class clsVarqUsr {
public:
    clsVarqUsr() { Iniciar(); }

    QString email;
    bool LogOn() const { return logOn_; }
    bool OnLine = false;
    QString Propriedades; // "1"/"0" per permission, counted from 1
    float BottomMargin = 560;
    float TopMargin = 560;
    float RightMargin = 560;
    float LeftMargin = 560;
    bool Reflete = false;
    bool AnularDoc = false;
    bool Iva = false;
    bool RECLASSIFICA = false;
    QString nome;
    QString CODIGO;
    bool Supervisor = false;
    bool GestorVarq() const { return Iva; }

    // Decodes a level code (hundreds: supervisor; tens: VAT and reflect; units: cancel and
    // reclassify). platform::VbError (overflow) beyond 16 bits.
    void Permissao(const QString& nivel);
    void GuardaValores();
    void ReporValores();
    void Iniciar();
    // Writes the four margins to the users table on the program's second connection
    // string; shows nothing. The failure: "FALHA AO ACTUALIZAR DADOS DO UTILIZADOR" of the
    // kind the connection gave it, the engine's words apart.
    platform::Resultado SaveConfigUsr();
    // Supervisor passes every position; otherwise character n of Propriedades is "1".
    bool PropVarq(long n) const;
    void LogOff() { Iniciar(); }
    // Reads the user's row (code upper-cased) on cn: whether the user's archive rights hold.
    // False without a row or when the permission seal or the level does not hold (code and
    // margins are still taken then). The engine's failure when the row cannot be read.
    platform::ResultadoDe<bool> GetDados(const QString& codigo, db::Connection& cn);

    // Key of the users' enciphered code column (NumUsr): the same setting the login reads.
    static QString ChaveNumUsr();

private:
    bool logOn_ = false;
    struct Copia {
        QString CODIGO, nome, Propriedades, email;
        bool Iva = false, AnularDoc = false, RECLASSIFICA = false, Reflete = false, Supervisor = false;
        float BottomMargin = 0, LeftMargin = 0, RightMargin = 0, TopMargin = 0;
        bool OnLine = false, LogOn = false;
    } copia_;
};

} // namespace config
