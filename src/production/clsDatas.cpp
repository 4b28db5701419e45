/*
 * Takes the time of day now as "hh:mm" and reads the hours or minutes back out of such a text.
 */
#include "production/clsDatas.h"

#include "platform/Relogio.h"

QString clsDatas::horaAgora()
{
    const QString h = platform::HoraMinutos(platform::HoraAgora());
    return QStringLiteral("%1:%2").arg(int(numero(h, 0)), 2, 10, QChar(u'0')).arg(int(numero(h, 3)), 2, 10, QChar(u'0'));
}

float clsDatas::numero(const QString& texto, int inicio)
{
    const QString parte = texto.mid(inicio, 2).trimmed();
    int fim = 0;
    while (fim < parte.size() && (parte[fim].isDigit() || (fim == 0 && (parte[fim] == u'-' || parte[fim] == u'+')))) ++fim;
    bool ok = false;
    const float v = parte.left(fim).toFloat(&ok);
    // An empty part or a lone sign does not convert and counts as 0.
    return ok ? v : 0;
}
