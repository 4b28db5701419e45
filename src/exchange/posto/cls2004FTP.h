#pragma once
#include "platform/Resultado.h"

#include <QString>

// The FTP connection data of a remote station and its settings file: one line, the record
// (folder, user, server, password, each as a two-digit length and the text, three reserved
// fields, the first of them "1" where the shop allows a site without TLS, and the record's
// length) shifted, its first half swapped in pairs and enciphered twice with the program's
// cipher. The station's own file is that line sealed under the machine's secret
// (SegredoMaquina, crypto::CaixaSegredo), so the file alone gives no password away; an older
// file under the built-in keys alone is read and sealed once. The password is plain only in
// memory; nothing here logs or shows it. Failures never throw: a certificate that does not
// open or holds no valid record is refused, a file or the machine's secret that cannot be
// read or written is the system's failure (its words apart).
class cls2004FTP {
public:
    cls2004FTP() { Iniciar(); }

    qint16 InternetConnectType = 1;
    bool FTPPassive = true;
    QString FTPDir, FTPPwd, FTPUser, FTPServer;
    // The shop's choice of a site of its own network without TLS (the login then goes in the
    // clear where the site offers no TLS); otherwise TLS is required.
    bool SemTLS = false;

    void Iniciar();
    // The two transfer options in the per-user settings store (application, section "Settings").
    void GetSettingsFTP(const QString& aplicacao);
    void SaveSettingsFTP();
    // The scrambled line of the four texts; empty when a text cannot be scrambled (a
    // character whose shifted code leaves 0..255, or a text of 100 or more characters).
    QString GeraCertificadoFTP();
    platform::Resultado DescodificarFTP(const QString& linha);
    // The station's own file, sealed under the machine's secret (made when missing).
    platform::Resultado SaveCertificadoFTP(const QString& caminho);
    // A certificate exported to another station: the line sealed under a phrase the operator
    // types (crypto::CaixaSegredo::FechaComFrase), so the file alone gives no password away.
    platform::Resultado SaveCertificadoSelado(const QString& caminho, const QString& frase);
    // Reads the station's sealed file, a certificate sealed under a phrase (opened only with
    // it) or an older one under the built-in keys alone; with converter, such an older file
    // is rewritten sealed (the station's own file, read once in the older form).
    platform::Resultado LoadCertificadoFTP(const QString& caminho, const QString& frase = {}, bool converter = false);
    // Whether the file holds a sealed certificate (its phrase is needed to read it).
    static bool Selado(const QString& caminho);

    // The plain record (without scrambling), for tests of the layout.
    static QString Registo(const QString& dir, const QString& user, const QString& server, const QString& pwd, bool semTLS = false);

private:
    platform::Resultado LerCamposCertificado(const QString& registo);
    QString aplicacao_;
};
