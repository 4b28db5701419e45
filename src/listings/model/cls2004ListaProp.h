#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class GrelhaListagem;

// The header of one listing: number, title and remarks, reference and subgroup, menu, date,
// version, password, author and copyright lines, the SQL script in clear, the run and display
// flags and the alert fields. It is kept inside the listing's layout grid (the two lists of
// three print texts and the grid's alert text): LoadDadosListagem reads it (converting the
// older header layout on the way), SaveDadosListagem writes it in the current one. The script
// is stored enciphered under a key made from the password, or from the listing's date when
// there is none; a script that does not decipher reads empty (see ScriptIlegivel). No method
// shows a message. A new object starts as after Iniciar.
class cls2004ListaProp {
public:
    cls2004ListaProp();

    bool UsaQRCode = false;
    qint16 TipoListagem = 1;
    QString Mensagem;   // 50 characters stored
    QString SQLAlerta;
    qint32 Resultado = 0;
    qint16 TipoResultado = 0;
    qint16 Operacao = 0;
    bool Alerta = false;
    // "LISTAGENS" 1, "MAPAS" 2, "LISTAMAPAS" 3, "LISTACFG" 4; any other name sets family 9.
    QString Tabela() const;
    void setTabela(const QString& nome);
    qint16 TipoUso() const { return tipoUso_; }
    qint16 AutoVerDisable = 0;
    qint16 AutoVer = 0;
    qint16 EcraDestino = 0;
    bool EditaSQL = true;
    QByteArray Imagem;
    QString Observacoes;
    QString Msg() const { return msg_; }
    bool TemIcon = false;
    bool TemImagem = false;
    bool TemLogotipo = false;
    bool Editavel = true;
    QString AutorNome;      // 50 characters stored
    QString AutorCopyright; // 50 characters stored
    QString cmdSQL;         // the script in clear
    bool OldVersao = false;
    QString Senha;          // at most 8 characters stored; empty: none
    qint32 Numero = 0;
    QString Titulo;         // 50 characters stored
    QString SubGrupo;       // 25
    QString Referente;      // 25
    QDate DATA;
    QString NomeMenu;       // 50
    qint16 menu = 0;
    QString Versao;         // 10

    // Writes the header into the grid in the current layout (only the grid changes).
    void SaveDadosListagem(GrelhaListagem& grelha, const QString& tabela = QStringLiteral("LISTAGENS"));
    // Reads the header from a grid holding a loaded layout; the caller sets Numero first.
    // Always true; an older header is rewritten in the grid in the current layout.
    bool LoadDadosListagem(GrelhaListagem& grelha);
    bool Iniciar();

    // True when the last load found an enciphered script, or a password, that did not decipher
    // or failed its check (cmdSQL is then empty); the screens say so instead of running nothing.
    bool ScriptIlegivel() const { return scriptIlegivel_; }
    GrelhaListagem* Grelha() const { return grelha_; }

    static QString EncriptaSenha(const QString& senha);
    // "" for an empty field; a password that does not decipher is a refusal, never no password.
    static platform::ResultadoDe<QString> DesencriptaSenha(const QString& campo);
    QString EncriptaSQL(const QString& script) const;
    QString DesencriptaSQL(const QString& guardado);

private:
    void leSenha(const QString& campo);
    QString chaveScript() const;
    QString chaveOpcoes() const;
    qint16 tipoUso_ = 1;
    QString msg_;
    QString reservado_;
    bool scriptIlegivel_ = false;
    GrelhaListagem* grelha_ = nullptr;
};

// A stored listing made ready to run: its layout string loaded into the grid and its header
// read (Numero set first). A refusal with a message a user can act on when the string is not a
// listing layout or is damaged, when the header names no listing, or when the script does not
// decipher; the grid and header then hold what could be read.
platform::Resultado CarregaDefinicaoListagem(const QString& layoutTexto, qint32 numero, GrelhaListagem& grelha, cls2004ListaProp& prop);
