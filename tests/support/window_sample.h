/*
 * Fills every field of the main window with fixed sample texts and radio choices and adds three
 * rows to its camera list, so a picture of the window shows how wide texts fit. Values go straight
 * into the controls through their setters, and no handlers or other code are involved.
 */
#pragma once

// Sample texts in every field of the main window and three rows in its camera list, for pictures
// of the window that judge widths (the screenshot tools of both builds).

#include <string>

#include "ui/Unit1.h"

namespace tessaly::testing_window {

// The form's controls must already exist. The camera list is appended to and never cleared, so a
// second call adds three more rows.
inline void FillSample(TForm1& form) {
  form.txtHostName->SetText("review-pc.example");
  form.txtAdapterName->SetText("eth0 (e1000e)");
  form.txtMacAddress->SetText("00-11-22-33-44-55");
  form.txtIpAddress->SetText("192.168.1.20");
  form.txtSubnetMask->SetText("255.255.255.0");
  form.txtGateway->SetText("192.168.1.1");
  form.txtDnsServer->SetText("192.168.1.1");
  // Each row's caption is its number from 1 to 3, and its first sub item is the matching sample
  // name.
  for (int i = 1; i <= 3; ++i) {
    TListItem* row = form.listIpCamera->Items().Add();
    row->SetCaption(std::to_string(i));
    row->SubItems().Add("Sample camera " + std::to_string(i));
  }
  form.groupIpCameraInfo->SetCaption("Sample camera 1");
  form.txtMacAddress2->SetText("00-1A-2B-3C-4D-5E");
  form.txtUsedIPAddress->SetText("192.168.1.64");
  form.txtFirmwareVersion2->SetText("1.5.0");
  form.txtCameraDescription2->SetText("Sample camera 1");
  // Item indexes choose which radio button shows as checked in each group, counted from 0 in that
  // group's own item order.
  form.optMotionImage->SetItemIndex(1);
  form.optAntiFlicker->SetItemIndex(1);
  form.optImageResolution->SetItemIndex(0);
  form.optImageQuality->SetItemIndex(1);
  form.optImageBrightness->SetItemIndex(1);
  form.optUpsideDown->SetItemIndex(0);
  form.optNetworkType->SetItemIndex(0);
  form.txtIpAddress2->SetText("192.168.1.64");
  form.txtSubnetMask2->SetText("255.255.255.0");
  form.txtGateway2->SetText("192.168.1.1");
  form.txtDnsServer2->SetText("192.168.1.1");
  form.txtAdslPassword->SetText("secret");
  form.optSmtpServerType->SetItemIndex(0);
  form.txtSmtpDomain->SetText("smtp.example.com");
  // Disabled before its text is set, so the picture also shows how a disabled field draws a text.
  form.txtSmtpIpAddress->SetEnabled(false);
  form.txtSmtpIpAddress->SetText("0.0.0.0");
  form.txtEmailSender->SetText("camera@example.com");
  form.optTimeEmail->SetItemIndex(1);
  form.txtHour->SetText("7");
  form.txtMinute->SetText("5");
  form.txtTriggerCount->SetText("3");
  form.optEmailAuthentication->SetItemIndex(0);
  form.optUserPassword->SetItemIndex(0);
}

}  // namespace tessaly::testing_window
