#pragma once
#include <QString>
#include <functional>
#include <vector>

// The till session's list of logged-on operators at this sale point (at most 15) and the
// active one. Codes and passwords are held in upper case; the password is the deciphered
// one, kept only in memory. One program-wide instance, sessao(), created by the start
// routine; user-interface thread only.
class clsSessao {
public:
    static constexpr int MaximoUtilizadores = 15;

    short TotalUsers() const { return short(users_.size()); }
    // Appends an entry; its slot (from 1), or 0 when the list is full.
    short AddUser(const QString& codigo, const QString& senha, const QString& nivel, const QString& permissoes,
                  bool mudarSenha);
    // Makes that entry the active one (codes compared in upper case); an unknown or empty
    // code clears the active user. Its slot, 0 when not found.
    short SelectUser(const QString& codigo);
    // Removes the entry, moves the later ones up and clears the active user; false when
    // the code is not held.
    bool DeleteUser(const QString& codigo);
    // Slot n from 1; empty texts / false outside 1..TotalUsers.
    QString NomeUser(int n) const;
    QString SenhaUser(int n) const;
    QString PermissaoUser(int n) const;
    QString AutorizacaoUser(int n) const;
    bool ChangePwdUser(int n) const;
    // The new password (upper case) into that entry, clearing its must-change flag.
    bool RegistarNovaSenha(const QString& codigo, const QString& senha);

    short UserActivo() const { return activo_; } // slot of the active user, 0 for none
    QString CodigoActivo() const { return NomeUser(activo_); }

    // The sale screen's status bar panel that shows the active user's code, when attached.
    std::function<void(const QString&)> MostraUtilizador;

    void Limpar() { users_.clear(); activo_ = 0; }

private:
    struct Entrada {
        QString codigo, senha, nivel, permissoes;
        bool mudar = false;
    };
    int procura(const QString& codigo) const; // index or -1
    const Entrada* slot(int n) const { return n >= 1 && n <= int(users_.size()) ? &users_[size_t(n - 1)] : nullptr; }

    std::vector<Entrada> users_;
    short activo_ = 0;
};

clsSessao& sessao();
