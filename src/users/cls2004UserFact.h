#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <memory>

namespace db { class Connection; class Recordset; }
namespace config { class clsVarqUsr; }

namespace users {

// The logged-in user: code, level rights, permission string, margins and the companion
// archive user. One program-wide instance, userFact(), used from the UI thread only.
//
// A login sets CODIGO, calls Permissao with the deciphered level code and sets
// Propriedades to the row's trimmed Permissoes. StatusProp answers from memory.
// The Users row protection (keys of the older cipher) is spelled out by the static
// helpers below so every login, the password change and the demo data agree.
// The right to issue credit notes (and to convert a closed document).
constexpr int kDireitoNotaCredito = 316;

class cls2004UserFact {
public:
    cls2004UserFact();
    ~cls2004UserFact();
    cls2004UserFact(const cls2004UserFact&) = delete;
    cls2004UserFact& operator=(const cls2004UserFact&) = delete;

    // Plain stored values (read and write).
    QString CODIGO;
    QString nome;
    QString email;
    QString Notas;
    bool Supervisor = false;
    bool Iva = false;
    bool Reflete = false;
    bool AnularDoc = false;
    bool RECLASSIFICA = false;
    bool Activo = false;
    bool AlteraPWD = false;
    bool OnLine = false;
    QString Propriedades;
    // The name a text shows for the user: his name where the login read it, else his code
    // (the touch login reads no name), never an empty text.
    QString NomeVisivel() const { return nome.trimmed().isEmpty() ? CODIGO.trimmed() : nome.trimmed(); }
    float LeftMargin = 560;
    float RightMargin = 560;
    float TopMargin = 560;
    float BottomMargin = 560;

    // Set only by the class.
    bool LogOn() const { return logOn_; }
    const QString& CodeErro() const { return codeErro_; }

    // Derived.
    bool BloqListagens() const { return StatusProp(508) && !Supervisor; }
    bool UseVarq() const { return StatusProp(399); }
    bool GestorVarq() const;
    void setPropriedadesVarq(const QString& p);
    config::clsVarqUsr& Varq() { return *varq_; }

    // Decodes a three-digit level code: hundreds 1 Supervisor, tens 1 Iva and Reflete,
    // units 1 AnularDoc and RECLASSIFICA. Any other digit grants nothing. Sets LogOn.
    void Permissao(const QString& nivel);
    // Permission n (from 1): character n of Propriedades is "1". A supervisor passes
    // every position except the few he holds only through his own string (313, 399, 495-497...).
    bool StatusProp(int n) const;
    // Archive permission: StatusProp(399) and the archive user's own test.
    bool PropVarq(int n) const;

    void GuardaValores();
    void ReporValores();
    void LogOff();

    // Reads the account data of the current Users row; returns the permission string padded
    // with "0" to 1000 characters; validacao gets Activo, AlteraPWD ("1"/"0") and that string.
    // A column missing from an older database: defaults and the "update the database" notice.
    QString CarregadadosUser(const db::Recordset& rs, QString& validacao);
    // Checks the current user's row in the archive database and loads his archive rights.
    // Shows nothing. Refused with CodeErro "#??#", "#CV#", "#CS#" or "#NI#" as its text; the
    // engine's failure (CodeErro "#ER#"): "FALHA AO VERIFICAR AUTORIZAÇÃO PARA VARQ", the
    // engine's words apart.
    platform::Resultado ConnectarUser(const QString& connectionString, const QString& nomeBD);
    // Writes the page margins to the Users row of CODIGO, on the program's second global
    // connection (Valores().LigacaoSecundaria); shows nothing. A failure: "FALHA AO ACTUALIZAR
    // UTILIZADORES" of the kind the connection gave it, the engine's words apart.
    platform::Resultado SaveConfigUsr();
    // Column upgrades of older Users tables, each in one transaction on cn. A failing
    // statement throws db::DbError with the transaction still open (the caller rolls back).
    bool ReconverterTabelaUsers(db::Connection& cn);
    bool CampoSenhaAndoide(db::Connection& cn);

    // Installation settings shared with whatever writes Users rows (per-user store, section "Users"):
    // the key of NumUsr (four lower-case letters) and the infix of the must-change password key.
    static QString ChaveNumUsr();
    static QString InfixoSenhaMudar();
    // Keys of PasswordUsr: code + CtrlUsr, or code + infix + CtrlUsr (must change at login).
    static QString ChaveSenha(const QString& codigo, const QString& ctrl);
    static QString ChaveSenhaMudar(const QString& codigo, const QString& ctrl);
    // The seal CtrlUsr of a permission string (security code of the string enciphered under
    // the code); empty when the cipher refuses it.
    static QString SeloPermissoes(const QString& codigo, const QString& permissoes);

private:
    void reset();

    bool logOn_ = false;
    QString codeErro_;
    std::unique_ptr<config::clsVarqUsr> varq_;

    struct Copia {
        QString CODIGO, nome, Propriedades, email, Notas;
        bool Iva = false, AnularDoc = false, RECLASSIFICA = false, Reflete = false, Supervisor = false;
        bool OnLine = false, LogOn = false, Activo = false, AlteraPWD = false;
        float LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    } copia_;
};

// The program's current user (created on first use, which also installs it as the company
// configuration's user, config::utilizador()). The start routine touches it first thing.
cls2004UserFact& userFact();

} // namespace users
