package com.kxcorekit.KxActivity;

/**
 * The callback every operation of the plugin library answers through. Each operation calls the form
 * whose parameters match the callback it documents: once for a result, repeatedly for buttons,
 * visibility and network changes.
 */
public interface IKxCoreKitCallback {
  void OnCallback();

  void OnCallback(String message);

  void OnCallback(String messageString, boolean messageBool);

  void OnCallback(String messageString, int messageInt);

  void OnCallback(String messageString1, String messageString2);

  void OnCallback(String messageString1, String messageString2, boolean messageBool1, boolean messageBool2);

  void OnCallback(boolean messageBool);

  void OnCallback(int messageInt);

  void OnCallback(String messageString1, String messageString2, String messageString3, int messageInt);

  void OnCallback(String messageString1, String messageString2, int messageInt);

  void OnCallback(String messageString1, String messageString2, int messageInt1, int messageInt2);

  void OnCallback(int messageInt, boolean messageBool);
}
