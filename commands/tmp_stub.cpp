namespace zelko { void TmpStub() {} }
