package com.kxcorekit.desktop;

import com.kxcorekit.KxActivity.IKxCoreKitCallback;
import java.lang.ref.Cleaner;

/**
 * A callback of the game. Every form hands its values, boxed and in parameter order, to the game's
 * proxy behind the handle, on the thread that calls it; the game carries it to its main thread.
 * When Java lets go of it, the game is told so that it can free the proxy.
 */
public final class NativeCallback implements IKxCoreKitCallback {
  private static final Cleaner CLEANER = Cleaner.create();

  private final long handle;

  NativeCallback(long handle) {
    this.handle = handle;
    CLEANER.register(this, releaser(handle));
  }

  // Must not hold the callback itself, or it would never be collected.
  private static Runnable releaser(long handle) {
    return () -> release(handle);
  }

  private static native void deliver(long handle, Object[] values);

  private static native void release(long handle);

  @Override
  public void OnCallback() {
    deliver(handle, new Object[] {});
  }

  @Override
  public void OnCallback(String message) {
    deliver(handle, new Object[] {message});
  }

  @Override
  public void OnCallback(String messageString, boolean messageBool) {
    deliver(handle, new Object[] {messageString, messageBool});
  }

  @Override
  public void OnCallback(String messageString, int messageInt) {
    deliver(handle, new Object[] {messageString, messageInt});
  }

  @Override
  public void OnCallback(String messageString1, String messageString2) {
    deliver(handle, new Object[] {messageString1, messageString2});
  }

  @Override
  public void OnCallback(
      String messageString1, String messageString2, boolean messageBool1, boolean messageBool2) {
    deliver(handle, new Object[] {messageString1, messageString2, messageBool1, messageBool2});
  }

  @Override
  public void OnCallback(boolean messageBool) {
    deliver(handle, new Object[] {messageBool});
  }

  @Override
  public void OnCallback(int messageInt) {
    deliver(handle, new Object[] {messageInt});
  }

  @Override
  public void OnCallback(
      String messageString1, String messageString2, String messageString3, int messageInt) {
    deliver(handle, new Object[] {messageString1, messageString2, messageString3, messageInt});
  }

  @Override
  public void OnCallback(String messageString1, String messageString2, int messageInt) {
    deliver(handle, new Object[] {messageString1, messageString2, messageInt});
  }

  @Override
  public void OnCallback(
      String messageString1, String messageString2, int messageInt1, int messageInt2) {
    deliver(handle, new Object[] {messageString1, messageString2, messageInt1, messageInt2});
  }

  @Override
  public void OnCallback(int messageInt, boolean messageBool) {
    deliver(handle, new Object[] {messageInt, messageBool});
  }
}
