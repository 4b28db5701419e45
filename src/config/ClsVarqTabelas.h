#pragma once
#include <QString>

namespace config {

// Names of the document-archive tables, each read with the archive database's prefix
// "[<BD>].." in front when BD (trimmed) is not empty; the prefix is worked out at every
// read, so a change of BD reaches every name at once. Setters store the bare name as given.
// One program-wide instance: varqTabelas().
class ClsVarqTabelas {
public:
    QString Desenhos() const { return p(desenhos_); }
    void setDesenhos(const QString& v) { desenhos_ = v; }
    QString ViewPermi() const { return p(viewPermi_); }
    void setViewPermi(const QString& v) { viewPermi_ = v; }
    QString Entidade() const { return p(entidade_); }
    void setEntidade(const QString& v) { entidade_ = v; }
    QString Processo() const { return p(processo_); }
    void setProcesso(const QString& v) { processo_ = v; }
    QString Atalho() const { return p(atalho_); }
    void setAtalho(const QString& v) { atalho_ = v; }
    QString Ligacoes() const { return p(ligacoes_); }
    void setLigacoes(const QString& v) { ligacoes_ = v; }
    QString Separador() const { return p(separador_); }
    void setSeparador(const QString& v) { separador_ = v; }
    QString Modelo() const { return p(modelo_); }
    void setModelo(const QString& v) { modelo_ = v; }
    QString Anexo() const { return p(anexo_); }
    void setAnexo(const QString& v) { anexo_ = v; }
    QString Versao() const { return p(versao_); }
    void setVersao(const QString& v) { versao_ = v; }
    QString Permissoes() const { return p(permissoes_); }
    void setPermissoes(const QString& v) { permissoes_ = v; }
    QString Arquivo() const { return p(arquivo_); }
    void setArquivo(const QString& v) { arquivo_ = v; }
    QString User() const { return p(user_); }
    void setUser(const QString& v) { user_ = v; }
    QString UserLista() const { return p(userLista_); }
    void setUserLista(const QString& v) { userLista_ = v; }
    QString Grupo() const { return p(grupo_); }
    void setGrupo(const QString& v) { grupo_ = v; }
    QString GrupoUser() const { return p(grupoUser_); }
    void setGrupoUser(const QString& v) { grupoUser_ = v; }
    QString Class() const { return p(class_); }
    void setClass(const QString& v) { class_ = v; }
    QString Pasta() const { return p(pasta_); }
    void setPasta(const QString& v) { pasta_ = v; }
    const QString& BD() const { return bd_; }
    void setBD(const QString& v) { bd_ = v; }
    QString Config() const { return p(QStringLiteral("Config")); }
    QString ConfigBase() const { return p(QStringLiteral("ConfigBase")); }
    QString ConfigParam() const { return p(QStringLiteral("ConfigParam")); }

    // "[" + BD trimmed + "].." or "" when BD is blank (always "" on SQLite and PostgreSQL).
    QString PrefixoBD() const;
    // The engine kind of the company database the names are used on (cls2004MotorSQL kinds);
    // the configuration load sets it from its connection. SQLite until then.
    int Motor() const { return motor_; }
    void setMotor(int kind) { motor_ = kind; }

private:
    QString p(const QString& nome) const { return PrefixoBD() + nome; }

    int motor_ = 10;
    QString desenhos_ = QStringLiteral("VarqLinha");
    QString viewPermi_ = QStringLiteral("VarqViewPermi");
    QString entidade_ = QStringLiteral("VarqEntidade");
    QString processo_ = QStringLiteral("VarqProcesso");
    QString atalho_ = QStringLiteral("VarqAtalho");
    QString ligacoes_ = QStringLiteral("VarqLiga");
    QString separador_ = QStringLiteral("VarqSP");
    QString modelo_ = QStringLiteral("VarqModelo");
    QString anexo_ = QStringLiteral("VarqAnexo");
    QString versao_ = QStringLiteral("VarqVersao");
    QString permissoes_ = QStringLiteral("VarqPermi");
    QString arquivo_ = QStringLiteral("Varq");
    QString user_ = QStringLiteral("Users");
    QString userLista_ = QStringLiteral("UserLista");
    QString grupo_ = QStringLiteral("VarqGrupo");
    QString grupoUser_ = QStringLiteral("VarqGrpUsr");
    QString class_ = QStringLiteral("VarqClass");
    QString pasta_ = QStringLiteral("VarqPasta");
    QString bd_;
};

ClsVarqTabelas& varqTabelas();

} // namespace config
