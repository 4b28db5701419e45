/*
 * Holds an archive user's code, name, permission string and two level flags; Iniciar sets them
 * back to a user with no rights, and Permissao reads the level's hundreds and tens, so 110 sets
 * both flags.
 */
#pragma once
// Stand-in for the archive user record until the company configuration provides it.
#include <QString>
namespace config {
class clsVarqUsr {
public:
    clsVarqUsr() { Iniciar(); }
    QString CODIGO, nome, Propriedades;
    bool Supervisor=false, Iva=false;
    void Iniciar() { CODIGO.clear(); nome.clear(); Supervisor=Iva=false; Propriedades=QString(1000,u'0'); }
    bool Permissao(const QString& n) { int v=n.toInt(); Supervisor=v/100==1; Iva=(v%100)/10==1; return true; }
    bool GestorVarq() const { return Iva; }
    bool PropVarq(int n) const { if (Supervisor) return true; if (n>Propriedades.size()) return false; return Propriedades.at(n-1)==u'1'; }
    void GuardaValores() {}
    void ReporValores() {}
    void LogOff() { Iniciar(); }
};
}
